// Holds the file named by its argument open with no sharing, as another run of the tool
// would, until its standard input ends. Writes 'y' to standard output once it holds the file,
// 'n' if it could not open it.
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const HANDLE file = CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  const char answer = file == INVALID_HANDLE_VALUE ? 'n' : 'y';
  DWORD count = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), &answer, 1, &count, nullptr);
  char ignored = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &ignored, 1, &count, nullptr) && count > 0) {
  }
  return answer == 'y' ? 0 : 1;
}
