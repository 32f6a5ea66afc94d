/*
 * Builds the registration packet, finds the URL and the default browser, and passes both strings
 * to a submitter chosen for that browser. Send does this in one pass and stops at the first
 * failure; the submitter's result becomes its own, unchanged. SendInternetRoute then turns that
 * code into the outcome of the route.
 */
#include "transmit/BrowserTransmit.h"

#include "packet/DocumentNames.h"
#include "packet/RegXmlBuilder.h"
#include "platform/com/Unknown.h"
#include "platform/process/OpenCommand.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryText.h"
#include "platform/text/Text.h"
#include "res/Resource.h"
#include "transmit/ConnectionProbe.h"
#include "transmit/IEAutomation.h"
#include "transmit/RegistrationSettings.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>

namespace {

constexpr char16_t kBrowserCommandKey[] = u"SOFTWARE\\Classes\\http\\shell\\open\\command";
// Must stay in lower case, since it is searched for in a lowered copy of the path.
constexpr char16_t kInternetExplorerProgram[] = u"iexplore.exe";
constexpr DWORD kCommandBufferBytes = 512;

std::u16string Lowered(std::u16string text)
{
    std::transform(text.begin(), text.end(), text.begin(), FoldCase);
    return text;
}

}  // namespace

CBrowserTransmit::~CBrowserTransmit() = default;

LONG CBrowserTransmit::Send()
{
    CRegXmlBuilder builder;
    std::u16string packet;
    builder.GetDocument(packet);
    // An unencodable document is refused rather than sent empty or as it is.
    if (const HRESULT encoded = builder.EncodePacket(packet); FAILED(encoded))
        return encoded;
    const std::u16string field = std::u16string(document::kPacketField.wide()) + u'=' + packet;

    std::u16string url;
    ReadRegistrationSetting(url, u"URL", IDS_DEFAULT_URL);

    // Filled by IsInternetExplorerDefault as a side effect, so that call has to stay on the left
    // of the || below: either submitter is built with this path. It remains empty when the browser
    // command cannot be read.
    std::u16string path;
    std::unique_ptr<CPacketSubmitter> submitter;
    // On Linux the automation object is a component of our own that posts
    // through whatever browser is the default, so it is used whenever it is
    // registered; without it the launch is all there is.
    if (IsInternetExplorerDefault(path) || CIEAutomation::IsObjectRegistered())
        submitter.reset(new (std::nothrow) CIEAutomation(path));
    else
        submitter.reset(new (std::nothrow) CBrowserLauncher(path));
    // The nothrow form of new gives null instead of throwing, so lack of memory is reported as a
    // code like other failures.
    if (submitter == nullptr)
        return E_OUTOFMEMORY;

    const std::string narrowField = NarrowLatin1(field);
    return submitter->Submit(url.c_str(), narrowField.c_str());
}

LONG CBrowserTransmit::IsAvailable()
{
    return g_bInternetAvailable;
}

BOOL CBrowserTransmit::IsInternetExplorerDefault(std::u16string& path)
{
    GetDefaultBrowserPath(path);
    // A match anywhere in the path is enough, so a full path ending in IEXPLORE.EXE counts; an
    // empty path gives FALSE.
    return Lowered(path).find(kInternetExplorerProgram) != std::u16string::npos ? TRUE : FALSE;
}

LONG CBrowserTransmit::GetDefaultBrowserPath(std::u16string& path)
{
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBrowserCommandKey, 0, KEY_QUERY_VALUE, &key);
    if (opened != ERROR_SUCCESS)
        return opened;
    std::array<std::uint8_t, kCommandBufferBytes> buffer{};
    DWORD size = kCommandBufferBytes;
    // A command that does not fit in the 512 bytes makes the query fail, and path is then left
    // alone.
    if (RegQueryValueExW(key, nullptr, nullptr, nullptr, buffer.data(), &size) == ERROR_SUCCESS)
        path = ProgramOfOpenCommand(RegistryDataText(buffer.data(), size));
    return RegCloseKey(key);
}

// Send's failures from encoding or lack of memory are neither of the two named codes, so they end
// in the plain Failed at the bottom. The launcher's ERROR_INSUFFICIENT_BUFFER equals kTooMuchData
// and gets its own message.
RouteOutcome SendInternetRoute(CTransmitMechanism& route)
{
    const LONG result = route.Send();
    if (result == CBrowserTransmit::kSent)
        return RouteOutcome::Sent(false);
    if (result == CBrowserTransmit::kTooMuchData)
        return RouteOutcome::Failed(IDS_TOO_MUCH_DATA);
    return RouteOutcome::Failed();
}
