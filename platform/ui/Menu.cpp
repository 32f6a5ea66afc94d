/*
 * Keeps a menu's items in the order they are appended and finds an id by exact text; separators
 * are stored without id or text and never match.
 */
#include "platform/ui/Menu.h"

BOOL CMenu::AppendMenu(UINT nFlags, UINT nIdNewItem, std::u16string_view text)
{
    if (nFlags & MF_SEPARATOR)
        m_items.push_back({MF_SEPARATOR, 0, {}});
    else
        m_items.push_back({nFlags, nIdNewItem, std::u16string(text)});
    return TRUE;
}

UINT CMenu::FindItem(std::u16string_view text) const
{
    for (const Item& item : m_items) {
        if (!(item.flags & MF_SEPARATOR) && item.text == text)
            return item.id;
    }
    return 0;
}
