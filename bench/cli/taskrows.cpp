// Writes a generated task list: taskrows COUNT > tasks.csv
#include "taskrows.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: taskrows COUNT\n");
        return 2;
    }
    const std::int64_t count = std::atoll(argv[1]);
    sarkelo::bench::TaskRows rows;
    std::string text = sarkelo::bench::kTaskHeader;
    for (std::int64_t done = 0; done < count;) {
        const std::int64_t now = std::min<std::int64_t>(100'000, count - done);
        rows.append(text, now);
        done += now;
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
            return 1;
        }
        text.clear();
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
