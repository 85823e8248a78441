// zkconv: phonebooks and calendars to and from vCard, CSV and iCalendar (convert/zkconv.h).
#include <iostream>
#include <string>
#include <vector>

#include "convert/zkconv.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return zk::convert::RunZkconv(args, std::cout, std::cerr);
}
