#pragma once

#include "platform/com/Automation.h"
#include "platform/com/ComponentObject.h"

#include <string>

// The class that the ProgID "InternetExplorer.Application" names, so that the
// Internet route's automation way reaches this component.
// {0002DF01-0000-0000-C000-000000000046}
constexpr CLSID CLSID_InternetExplorer = {0x0002DF01, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The browser's automation object as far as a form post needs it, made real
// through the user's default browser: Navigate with post data writes a private
// page holding the form and opens it with the default browser command, and
// the page submits itself, so the browser sends the POST and shows the
// server's answer. Visible succeeds (the browser shows its own window).
class CBrowserPost final : public CComponentObject<CBrowserPost, IDispatch> {
public:
    static constexpr DISPID kNavigate = 104;
    static constexpr DISPID kVisible = 402;

    CBrowserPost() : CComponentObject(IID_IDispatch) {}

    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, char16_t** rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, std::uint16_t wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

private:
    friend class CComponentObject<CBrowserPost, IDispatch>;
    ~CBrowserPost() = default;

    // Navigate(URL, Flags, TargetFrameName, PostData, Headers); Flags and the
    // frame are not used.
    HRESULT Navigate(const DISPPARAMS& params);
};
