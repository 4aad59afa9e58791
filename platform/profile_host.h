// The one service the profile engine asks of a backend: where a profile file lives on the host.
// Only the engine and the backends include this; the program asks for ProfileFilePath instead.
#pragma once

namespace tv {

// The host path of a profile file name. A name without a directory is in the Windows directory.
void ProfileHostPath(const char* fileName, char* out, int size);

} // namespace tv
