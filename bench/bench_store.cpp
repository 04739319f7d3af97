// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/RegistryStore.h"
#include "support/RatioReporter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Times opening a RegistryStore against nlohmann::json parsing the same file, once for many values
// in one key and once for many subkeys. Each file is written when first asked for and then shared
// by both benchmarks. main prints one ratio per shape and then removes the files before their
// folder, because rmdir takes only an empty one.
constexpr int Repetitions = 5;
// With names of up to four digits, a value entry takes at most 40 bytes including its comma, so
// 100,000 of them come to about 4,000,000 bytes, under the limit of 4,194,304.
constexpr int Count = 100000;

std::string base36(int number)
{
    std::string digits;
    // The body runs at least once, so 0 gives "0" and not an empty name; 37 gives "11" and 99999
    // gives "255r".
    do {
        digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[number % 36]);
        number /= 36;
    } while (number != 0);
    return digits;
}

// A store just under the 4 MiB that are read: 100,000 values in one key,
// or as many subkeys.
std::string storeText(bool subkeys)
{
    std::ostringstream text;
    text << (subkeys ? R"({"keys":{"Viele":{"keys":{)" : R"({"keys":{},"values":[)");
    for (int index = 0; index < Count; ++index) {
        text << (index == 0 ? "" : ",");
        if (subkeys)
            text << '"' << base36(index) << R"(":{"keys":{},"values":[]})";
        else
            text << R"({"name":")" << base36(index) << R"(","type":"text","data":""})";
    }
    text << (subkeys ? R"(},"values":[]}},"values":[]})" : "]}");
    return text.str();
}

const std::string &scratchFolder()
{
    static const std::string folder = [] {
        std::string name = "/tmp/zw-bench-store-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr)
            std::abort();
        return name;
    }();
    return folder;
}

const std::string &storeFile(bool subkeys)
{
    static const std::string paths[2] = {scratchFolder() + "/values.json",
                                         scratchFolder() + "/subkeys.json"};
    const std::string &path = paths[subkeys ? 1 : 0];
    // Each shape is generated only once. The temporary stream closes at the end of the statement,
    // so the file is complete before its path is returned.
    if (::access(path.c_str(), F_OK) != 0)
        std::ofstream(path, std::ios::binary) << storeText(subkeys);
    return path;
}

// The store as the program opens it: read, checked and built.
void BM_LoadStore(benchmark::State &state)
{
    const std::string &path = storeFile(state.range(0) != 0);
    for (auto _ : state) {
        const store::RegistryStore store(path, store::RegistryStore::Mode::ReadOnly);
        if (!store.openMessage().empty())
            state.SkipWithError(store.openMessage().c_str());
    }
}
BENCHMARK(BM_LoadStore)
    ->ArgName("subkeys")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions);

// The floor: the JSON library reading the same file into its plain tree,
// with nothing checked and no order kept.
void BM_ParseJson(benchmark::State &state)
{
    const std::string &path = storeFile(state.range(0) != 0);
    for (auto _ : state) {
        std::ifstream file(path, std::ios::binary);
        // The tree is also destroyed within the iteration, as the store is in BM_LoadStore, so
        // both timings include the teardown.
        benchmark::DoNotOptimize(nlohmann::json::parse(file));
    }
}
BENCHMARK(BM_ParseJson)
    ->ArgName("subkeys")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_LoadStore/subkeys:0", "BM_ParseJson/subkeys:0");
    reporter.printRatio("BM_LoadStore/subkeys:1", "BM_ParseJson/subkeys:1");
    // storeFile writes a file that no benchmark asked for, so this also works after a filtered
    // run.
    std::remove(storeFile(false).c_str());
    std::remove(storeFile(true).c_str());
    ::rmdir(scratchFolder().c_str());
    benchmark::Shutdown();
    return 0;
}
