#include <cstdio>

int main() {
  std::puts("brivolt 1.0.0");
  return 0;
}
