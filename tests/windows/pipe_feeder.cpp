// A grader's pipe as Windows makes it, for the Windows leg under wine: an
// anonymous pipe (CreatePipe) on a program's standard input, written from a
// thread in writes of 4096 bytes (so that 128-byte reads of any history are
// whole until the last), then read to its end by this program once the
// program has ended: what a next reader of the pipe finds.
//
//   pipe_feeder program.exe input.txt output.txt rest.txt
//
// The program's standard output goes to output.txt, the rest of the pipe to
// rest.txt; standard error is shared. The exit code is the program's; the
// program's wall time, in milliseconds, is written on standard error.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

constexpr DWORD write_size = 4096;

bool write_file(const char* path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: pipe_feeder program.exe input.txt output.txt rest.txt\n", stderr);
    return 2;
  }
  std::ifstream input_file(argv[2], std::ios::binary);
  const std::string input((std::istreambuf_iterator<char>(input_file)),
                          std::istreambuf_iterator<char>());
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (CreatePipe(&read_end, &write_end, &inherited, 0) == 0) return 2;
  SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);
  const HANDLE output = CreateFileA(argv[3], GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) return 2;

  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = read_end;
  start.hStdOutput = output;
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  std::string command = std::string("\"") + argv[1] + "\"";
  const DWORD started = GetTickCount();
  if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                     &process) == 0) {
    std::fprintf(stderr, "pipe_feeder: cannot start %s (%lu)\n", argv[1], GetLastError());
    return 2;
  }
  CloseHandle(output);
  std::thread writer([&] {
    for (std::size_t at = 0; at < input.size(); at += write_size) {
      const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(write_size, input.size() - at));
      DWORD written = 0;
      if (WriteFile(write_end, input.data() + at, piece, &written, nullptr) == 0) break;
    }
    CloseHandle(write_end);
  });
  WaitForSingleObject(process.hProcess, INFINITE);
  const DWORD elapsed = GetTickCount() - started;
  DWORD exit_code = 0;
  GetExitCodeProcess(process.hProcess, &exit_code);

  std::string rest;
  char buffer[65536];
  for (DWORD got = 0; ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0;) {
    rest.append(buffer, got);
  }
  writer.join();
  if (!write_file(argv[4], rest)) return 2;
  std::fprintf(stderr, "pipe_feeder: %s ran %lu ms\n", argv[1], elapsed);
  return static_cast<int>(exit_code);
}
