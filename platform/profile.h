// The profile functions over our own ini engine: parsed once, cached, written atomically.
#pragma once

namespace tv {

// With key null: every key name of the section, each ended by a zero byte, the last followed by
// a second zero. Returns the bytes copied (not counting the final zero); cut to fit the buffer.
int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* out, int size, const char* fileName);
unsigned GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                              const char* fileName);
// value null deletes the key; key null deletes the section. Returns 0 when the write failed.
int WritePrivateProfileString(const char* section, const char* key, const char* value,
                              const char* fileName);
// The same on WIN.INI of the Windows directory.
int GetProfileString(const char* section, const char* key, const char* defaultValue, char* out,
                     int size);
unsigned GetProfileInt(const char* section, const char* key, int defaultValue);
int WriteProfileString(const char* section, const char* key, const char* value);

// Forget every cached file (tests that change files behind the engine's back do not need it:
// a change on disk is noticed by its size and modification time).
void ProfileFlushCache();

// Between ProfileHoldCache(true) and ProfileHoldCache(false) each file is checked on disk only at
// its first use: a loader reading thousands of keys in a row sees one consistent file and pays
// for one check. Holds nest.
void ProfileHoldCache(bool hold);

// Backend service: the host path of a profile file name. A name without a directory is in the
// Windows directory.
void ProfileHostPath(const char* fileName, char* out, int size);

} // namespace tv
