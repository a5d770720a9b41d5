// floor_bench.cc — the floor every stage is measured against: copying the
// bytes (memcpy) and reading them once (memchr for a byte that is absent).
// A stage near these rows costs about what reading its input costs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

void BM_floor_memcpy(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::string in(n, 'x');
    std::vector<char> out(n);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), n);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(BM_floor_memcpy)->Arg(8 << 10)->Arg(1 << 20)->Arg(32 << 20);

void BM_floor_read_memchr(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::string in(n, 'x');
    for (auto _ : state) benchmark::DoNotOptimize(std::memchr(in.data(), 'y', n));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(BM_floor_read_memchr)->Arg(8 << 10)->Arg(1 << 20)->Arg(32 << 20);

}  // namespace
