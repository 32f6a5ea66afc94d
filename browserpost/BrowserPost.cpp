#include "browserpost/BrowserPost.h"

#include "browserpost/FormPage.h"
#include "platform/base/WinError.h"
#include "platform/files/PrivatePages.h"
#include "platform/i18n/UserText.h"
#include "platform/process/OpenCommand.h"
#include "platform/process/Process.h"
#include "platform/registry/RegistryStore.h"
#include "platform/registry/RegistryText.h"
#include "platform/text/Text.h"

#include <unistd.h>
#include <cctype>

namespace {

constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
constexpr char kFormType[] = "application/x-www-form-urlencoded";

HRESULT FromWin32(LONG error)
{
    return error == 0 ? S_OK : static_cast<HRESULT>(0x80070000u | (static_cast<ULONG>(error) & 0xFFFFu));
}

HRESULT FromErrno(int error)
{
    return FromWin32(Win32ErrorFromErrno(error));
}

// The parameter at position index (first first), seen through a reference
// to a variant; null when the caller gave fewer.
const VARIANT* Parameter(const DISPPARAMS& params, UINT index)
{
    if (index >= params.cArgs)
        return nullptr;
    const VARIANT* value = &params.rgvarg[params.cArgs - 1 - index];
    if (value->vt == (VT_BYREF | VT_VARIANT))
        value = value->pvarVal;
    return value;
}

std::string TextOf(const VARIANT* value)
{
    if (value == nullptr || value->vt != VT_BSTR || value->bstrVal == nullptr)
        return {};
    return ToUtf8(std::u16string(value->bstrVal, SysStringLen(value->bstrVal)));
}

// The bytes of a one-dimensional byte array; false for anything else.
bool BytesOf(const VARIANT* value, std::string& bytes)
{
    if (value == nullptr || value->vt != (VT_ARRAY | VT_UI1) || value->parray == nullptr || value->parray->cDims != 1)
        return false;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(value->parray, &data)))
        return false;
    bytes.assign(static_cast<const char*>(data), value->parray->rgsabound[0].cElements);
    SafeArrayUnaccessData(value->parray);
    return true;
}

// A page can only send a form encoded as a form; headers that name another
// content type ask for something it cannot do.
bool HeadersAllowForm(const std::string& headers)
{
    const std::string lowered = AsciiLower(headers);
    const std::size_t at = lowered.find("content-type:");
    if (at == std::string::npos)
        return true;
    const std::size_t start = lowered.find_first_not_of(" \t", at + 13);
    if (start == std::string::npos)
        return false;
    std::string type = lowered.substr(start, lowered.find_first_of(";\r\n", start) - start);
    type.erase(type.find_last_not_of(" \t") + 1);
    return type == kFormType;
}

// The default browser's program, read afresh from the hives: this library
// holds its own copy of the registry layer, separate from its caller's.
std::u16string DefaultBrowserProgram()
{
    const registry::RegistryStore store = registry::LoadStore(registry::StandardHiveSources(), false);
    const registry::StoredValue* command =
        store.Find(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\http\\shell\\open\\command", u"");
    if (command == nullptr || (command->type != REG_SZ && command->type != REG_EXPAND_SZ))
        return {};
    return ProgramOfOpenCommand(RegistryDataText(command->data.data(), command->data.size()));
}

// file:// and the path with everything but unreserved characters and the
// slashes percent-encoded, so that it stays one argument on a command line.
std::u16string FileUrl(const std::string& path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char ch : path) {
        const auto byte = static_cast<unsigned char>(ch);
        if (std::isalnum(byte) || ch == '/' || ch == '-' || ch == '.' || ch == '_' || ch == '~') {
            url += ch;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 15];
        }
    }
    return FromUtf8(url);
}

}  // namespace

HRESULT CBrowserPost::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo == nullptr)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT CBrowserPost::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT CBrowserPost::GetIDsOfNames(REFIID, char16_t**, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT CBrowserPost::Invoke(DISPID dispIdMember, REFIID, LCID, std::uint16_t wFlags, DISPPARAMS* pDispParams, VARIANT*,
                             EXCEPINFO*, UINT*)
{
    if (pDispParams == nullptr)
        return E_POINTER;
    if (dispIdMember == kNavigate && (wFlags & DISPATCH_METHOD) != 0)
        return Navigate(*pDispParams);
    if (dispIdMember == kVisible && (wFlags & DISPATCH_PROPERTYPUT) != 0)
        return pDispParams->cArgs == 1 ? S_OK : DISP_E_BADPARAMCOUNT;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CBrowserPost::Navigate(const DISPPARAMS& params)
{
    if (params.cArgs < 1 || params.cArgs > 5)
        return DISP_E_BADPARAMCOUNT;
    const std::string url = TextOf(Parameter(params, 0));
    std::string body;
    FormFields fields;
    // Only a form post is made; a plain visit has no need of this object.
    if (!IsWebUrl(url) || !BytesOf(Parameter(params, 3), body) || !HeadersAllowForm(TextOf(Parameter(params, 4))) ||
        !DecodeFormBody(body, fields))
        return E_INVALIDARG;

    const std::u16string program = DefaultBrowserProgram();
    if (program.empty())
        return FromWin32(ERROR_FILE_NOT_FOUND);
    // This library keeps its own copy of the language: it is the wizard's, from the same locale.
    static const bool languageChosen = [] {
        i18n::SelectLanguage(i18n::LanguageFromEnvironment());
        return true;
    }();
    (void)languageChosen;
    std::string page;
    if (const int error = WritePrivatePage(FormPage(url, fields), page); error != 0)
        return FromErrno(error);
    const LONG started = StartProcess(program + u" " + FileUrl(page));
    if (started != ERROR_SUCCESS)
        unlink(page.c_str());
    return FromWin32(started);
}
