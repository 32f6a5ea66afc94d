// How fast the packet is made: the base64 core against OpenSSL on the same
// input, the whole EncodePacket, and building plus encoding for growing
// numbers of pending devices (the cost must grow linearly).

#include "data/RegPropertyList.h"
#include "packet/PacketEncoder.h"
#include "packet/RegXmlBuilder.h"
#include "platform/com/Unknown.h"
#include "platform/text/Text.h"
#include "tests/packet/QuietAgent.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <iostream>
#include <map>
#include <random>

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// Filled on the first call and then shared by the one MiB benchmarks. The fixed seed gives every
// run the same bytes, so timings can be compared.
const std::string& RandomBytes()
{
    static const std::string bytes = [] {
        std::mt19937 random(4);
        std::string text(kMiB, '\0');
        for (char& ch : text)
            ch = static_cast<char>(random());
        return text;
    }();
    return bytes;
}

void CoreOneMiB(benchmark::State& state)
{
    const std::string& bytes = RandomBytes();
    // Allocated once outside the loop, so only the encoding is timed.
    std::string out(PacketLength(bytes.size()), '\0');
    for (auto _ : state) {
        EncodePacketCore(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out.data());
        // This and the next call make the compiler treat the output as used; without them it could
        // drop the writes as dead.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Counts input bytes, not the longer base64 output, as the OpenSSL benchmark does too, so the
    // two rates are comparable.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(CoreOneMiB);

void OpenSslEncodeBlockOneMiB(benchmark::State& state)
{
    const std::string& bytes = RandomBytes();
    // EVP_EncodeBlock ends its output with a NUL, which needs the one extra byte.
    std::string out(PacketLength(bytes.size()) + 1, '\0');
    for (auto _ : state) {
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(OpenSslEncodeBlockOneMiB);

// The whole operation: one MiB of document text narrowed, encoded and widened.
void EncodePacketOneMiB(benchmark::State& state)
{
    const std::u16string document = WidenLatin1(RandomBytes());
    CRegXmlBuilder builder;
    for (auto _ : state) {
        // EncodePacket replaces the text in place, so each round needs a fresh copy. The clock
        // stops while it is made.
        state.PauseTiming();
        std::u16string text = document;
        state.ResumeTiming();
        if (builder.EncodePacket(text) != S_OK)
            state.SkipWithError("EncodePacket failed");
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}
BENCHMARK(EncodePacketOneMiB);

// Serves one customer and `devices` pending devices, quickly.
class SyntheticAgent : public CQuietAgent {
public:
    explicit SyntheticAgent(LONG devices) : m_devices(devices) {}

    LONG GetCustomer(CRegPropertyList* list) override
    {
        Set(list, u"firstName", u"Ann");
        Set(list, u"lastName", u"Sample");
        Set(list, u"company", u"Sample & Daughters");
        Set(list, u"city", u"Montr\u00E9al");
        return 0;
    }
    LONG GetDeviceCount() override { return m_devices; }
    // The ID varies with the index, while the model number repeats every hundred devices: indexes
    // 50 and 150 both use 50.
    LONG GetDevice(CRegPropertyList* list, LONG index) override
    {
        Set(list, u"ID", u"SN" + FormatDecimal(index, 8));
        Set(list, u"make", u"Kestrin Monitor");
        Set(list, u"model", u"KM-" + FormatDecimal(index % 100, 3));
        Set(list, u"purchaseDate", u"12/16/2026");
        Set(list, u"registered", u"Pending");
        return 0;
    }

private:
    // A name the list does not hold is skipped without a word.
    static void Set(CRegPropertyList* list, const char16_t* name, const std::u16string& value)
    {
        if (CRegProperty* property = list->Find(name))
            property->SetValue(value);
    }

    LONG m_devices;
};

void BuildAndEncode(benchmark::State& state)
{
    SyntheticAgent agent(static_cast<LONG>(state.range(0)));
    // The agent is a local object reached through a global pointer, so the pointer is cleared
    // again after the loop, before the agent goes away.
    g_pAgent = &agent;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Created inside the loop so that building the document is timed along with encoding it.
        CRegXmlBuilder builder;
        std::u16string packet;
        builder.GetDocument(packet);
        // Read before EncodePacket puts the packet in the document's place. It counts UTF-16 units
        // of the document.
        bytes = packet.size();
        if (builder.EncodePacket(packet) != S_OK)
            state.SkipWithError("EncodePacket failed");
        benchmark::DoNotOptimize(packet.data());
    }
    g_pAgent = nullptr;
    // Gives the complexity fit its N, the number of devices.
    state.SetComplexityN(state.range(0));
    state.counters["document_bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * state.range(0)));
}
// The sizes grow tenfold, so with linear cost the time should grow about tenfold at each step as
// well. The fit is reported, not enforced.
BENCHMARK(BuildAndEncode)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Prints the runs as usual and, at the end, how the core compares with OpenSSL.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // CPU time: the machine may be shared, and waiting is not the encoder's cost.
        for (const Run& run : runs) {
            // Plain runs have no aggregate name. With repetitions the median is reported after
            // them and overwrites their time, while the other aggregates, such as mean and
            // deviation, are passed over.
            if (run.aggregate_name.empty() || run.aggregate_name == "median")
                m_times[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio() const
    {
        // Either time can be absent, for instance when a filter on the command line leaves that
        // benchmark out; then no ratio is printed.
        const auto core = m_times.find("CoreOneMiB");
        const auto openssl = m_times.find("OpenSslEncodeBlockOneMiB");
        if (core == m_times.end() || openssl == m_times.end() || core->second <= 0)
            return;
        // Both times are per iteration and in the same unit, so 300 for OpenSSL and 100 for the
        // core would print 3.
        std::cout << "EVP_EncodeBlock CPU time / packet core CPU time on 1 MiB: " << openssl->second / core->second
                  << " (above 1: our core is faster)\n";
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Has to follow the runs, which fill in the times the ratio is made from.
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
