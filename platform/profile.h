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

// A batch: the writes to one file between ProfileBeginBatch and ProfileCommitBatch become one
// change of the file. Each WritePrivateProfileString on that file (and only that file) goes into
// the batch and returns 0 when a single write would have refused it; reads of the file see the
// pending state. The commit replaces the file once, giving the text that the same single writes
// would have given, and returns 0 when it could not: a refused write in the batch, a file that
// cannot be written, or a failed replace. The file is then as it was. Begin returns 0 when the
// batch cannot succeed. Batches nest (the outermost commit writes; an inner abandon makes the
// whole batch fail); a nested begin on another file makes it fail too.
int ProfileBeginBatch(const char* fileName);
int ProfileCommitBatch();
// Drops the open batch's writes.
void ProfileAbandonBatch();
// Makes the open batch on fileName (if there is one) fail, for a writer that refuses a write of
// its own: the commit then writes nothing.
void ProfileFailBatch(const char* fileName);

// Forget every cached file (tests that change files behind the engine's back do not need it:
// a change on disk is noticed by its size and modification time).
void ProfileFlushCache();

// Between ProfileHoldCache(true) and ProfileHoldCache(false) each file is checked on disk only at
// its first use: a loader reading thousands of keys in a row sees one consistent file and pays
// for one check. Holds nest.
void ProfileHoldCache(bool hold);

// The host path the engine reads and writes for fileName (null: win.ini), for messages that name
// the file. Empty when the name gives no usable path (empty, or too long for out).
void ProfileFilePath(const char* fileName, char* out, int size);

} // namespace tv
