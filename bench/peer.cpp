// The plain program a student would write for spanmean's keyboard filling:
// iostreams, a std::vector, the same span mean. The peer of spanmean's
// keyboard-from-a-file case in bench/run.sh; built like the programs.
//
//   peer [unsynced] < input > output
// reads the count, the mode (only keyboard filling, 1, is done), the elements,
// and prints the mean of the elements from the first minimum to the first
// maximum with two decimals. With "unsynced" the streams are first cut loose
// from C's stdio (std::ios::sync_with_stdio(false)), the usual first step of a
// student who finds the plain program slow.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <string_view>
#include <vector>

#include "peer_dialogue.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "unsynced") std::ios::sync_with_stdio(false);
  std::cout << "count?\n";
  int count = 0;
  std::cin >> count;
  std::cout << "mode?\n";
  int mode = 0;
  std::cin >> mode;
  if (count <= 0 || mode != 1) return 1;
  std::vector<int> elements(static_cast<std::size_t>(count));
  std::cout << "elements?\n";
  for (int& element : elements) std::cin >> element;

  std::cout << "mean = " << std::fixed << std::setprecision(2) << span_mean(elements) << '\n';
  return 0;
}
