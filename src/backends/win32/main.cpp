// The program on Windows: the game on the Windows machine, started as its
// command line says.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backends/win32/win32_platform.h"
#include "flow/program.h"
#include "flow/records_file.h"

namespace {

bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// A program with a window of its own has no console: started from a command
// prompt it answers (--help, --version, a bad option) in the prompt's
// console; started from a folder or a shortcut there is none, and it says
// nothing. Output sent to a file or a pipe goes there as it is.
void UseTheParentsConsole() {
  const bool out = Valid(GetStdHandle(STD_OUTPUT_HANDLE));
  const bool err = Valid(GetStdHandle(STD_ERROR_HANDLE));
  if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!out && std::freopen("CONOUT$", "w", stdout))
    SetStdHandle(STD_OUTPUT_HANDLE, CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                                nullptr, OPEN_EXISTING, 0, nullptr));
  if (!err && std::freopen("CONOUT$", "w", stderr))
    SetStdHandle(STD_ERROR_HANDLE, CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                               nullptr, OPEN_EXISTING, 0, nullptr));
}

std::string Utf8(const wchar_t* w) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  std::string a(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w, -1, a.data(), n, nullptr, nullptr);
  a.resize(a.size() - 1);  // the terminating zero
  return a;
}

// The arguments as Windows has them, in UTF-8 as the options read them.
std::vector<std::string> Arguments() {
  std::vector<std::string> args;
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8(argv[i]));
  LocalFree(argv);
  return args;
}

// Where the player's records are kept: the user's own local application
// data, in UTF-8 as the records' names are.
std::string RecordsPlace() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (!local) return {};
  const std::string utf8 = Utf8(local);
  return pipelink::WindowsRecordsPath(utf8.c_str());
}

}  // namespace

int main() {
  UseTheParentsConsole();
  return pipelink::RunProgram(Arguments(),
                              [](const pipelink::WindowOptions& options) {
                                return std::make_unique<pipelink::Win32Platform>(options);
                              },
                              pipelink::AnswerOnConsole, {RecordsPlace()});
}
