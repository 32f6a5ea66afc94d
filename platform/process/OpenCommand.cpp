/*
 * Cuts an open command down to its program; FoldCase replaces characters one for one, so a
 * position in the lowered copy also holds in the original.
 */
#include "platform/process/OpenCommand.h"

#include "platform/text/Text.h"

#include <algorithm>

std::u16string ProgramOfOpenCommand(const std::u16string& command)
{
    std::u16string lowered = command;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), FoldCase);
    if (const std::size_t at = lowered.find(u".exe\""); at != std::u16string::npos)
        return command.substr(0, at + 5);
    if (const std::size_t at = lowered.find(u".exe"); at != std::u16string::npos)
        return command.substr(0, at + 4);
    return command;
}
