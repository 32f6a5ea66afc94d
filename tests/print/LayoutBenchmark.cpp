// Composing the form for many pending devices and laying it out on the
// recording device context. Not a test: run it to see the cost per row.
#include "platform/gdi/RecordingDC.h"
#include "platform/text/Text.h"
#include "print/RegPrinter.h"
#include "print/RegReport.h"
#include "tests/support/RecordingAgent.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

CRecordingAgent MakeAgent(int devices)
{
    CRecordingAgent agent;
    agent.customer = {{u"firstName", u"Ada"}, {u"lastName", u"Lovelace"},      {u"address1", u"12 St James's Square"},
                      {u"city", u"London"},   {u"country", u"UNITED KINGDOM"}, {u"postalCode", u"SW1Y 4JH"}};
    agent.applications = {CRecordingAgent::PendingApplication(u"Monitor")};
    for (int i = 0; i < devices; ++i) {
        agent.devices.push_back(CRecordingAgent::PendingDevice(u"SN" + WidenLatin1(std::to_string(i))));
    }
    return agent;
}

// The same steps as a press of Print, without the print dialog.
void Compose(CRegReport& report)
{
    report.AddHeader();
    report.AddCustomerSection();
    report.AddApplicationSection();
    report.AddDeviceSection();
}

void ComposeAndLayOut(benchmark::State& state)
{
    CRecordingAgent agent = MakeAgent(static_cast<int>(state.range(0)));
    g_pAgent = &agent;
    for (auto _ : state) {
        CRegReport report;
        Compose(report);
        CRecordingDC dc(5100, 6600, 97);
        CRegPrinter printer;
        printer.Print(report.Lines(), &dc);
        benchmark::DoNotOptimize(dc.Documents().data());
        agent.ClearCalls();
    }
    g_pAgent = nullptr;
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(ComposeAndLayOut)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
