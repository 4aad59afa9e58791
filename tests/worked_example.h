// The worked example of the configuration file, shared by the tests and the benchmarks.
#pragma once

namespace tv::test {

// The worked example of the configuration file (English mode).
inline const char* const WORKED_EXAMPLE = "[AppsList$$]\r\n"
                                          "Notepad*=1K2a\r\n"
                                          "File~Manager=0M100,50,739,529\r\n"
                                          "\r\n"
                                          "[System$$]\r\n"
                                          "Press=1\r\n"
                                          "SCursor=1\r\n"
                                          "Desktop=1\r\n"
                                          "(DoubleClick)=0K6e\r\n"
                                          "\r\n"
                                          "[Notepad*]\r\n"
                                          "Time~stamp=<F5>\r\n"
                                          "Greeting=<2G>@Dear Sir,@<ENTER>\r\n"
                                          "-1=\r\n"
                                          "Tools=<Menu Tools>\r\n"
                                          "\r\n"
                                          "[Notepad*<Tools>]\r\n"
                                          "File~Manager=<ACTIVE @File Manager@ WINFILE.EXE>\r\n"
                                          "\r\n"
                                          "[(DoubleClick)]\r\n"
                                          "Notepad=<EXEC NOTEPAD.EXE>\r\n";

} // namespace tv::test
