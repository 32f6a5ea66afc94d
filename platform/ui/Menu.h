#pragma once

#include "platform/base/Types.h"

#include <string>
#include <string_view>
#include <vector>

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_SEPARATOR = 0x0800;

// A dialog's window menu (CDialog::GetSystemMenu): the items a page appends.
class CMenu {
public:
    struct Item {
        UINT flags;
        UINT id;
        std::u16string text;
    };

    BOOL AppendMenu(UINT nFlags, UINT nIdNewItem = 0, std::u16string_view text = {});
    const std::vector<Item>& Items() const { return m_items; }
    // The id of the first item with that text (mnemonic "&" included), or 0.
    UINT FindItem(std::u16string_view text) const;

private:
    std::vector<Item> m_items;
};
