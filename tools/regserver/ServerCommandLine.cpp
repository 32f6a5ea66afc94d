#include "tools/regserver/ServerCommandLine.h"

#include <charconv>

namespace {

// HOST:PORT, with an IPv6 host in brackets: [::1]:8080.
bool ParseListen(const std::string& text, ServerCommandLine& line)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    int port = -1;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, port);
    if (ec != std::errc() || end != last || first == last || port < 0 || port > 65535)
        return false;
    line.host = host;
    line.port = port;
    return true;
}

} // namespace

ServerCommandLine ParseServerCommandLine(const std::vector<std::string>& args)
{
    ServerCommandLine line;
    std::size_t i = 0;
    if (!args.empty() && args[0] == "list") {
        line.mode = ServerCommandLine::Mode::List;
        ++i;
    }
    for (; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            line.mode = ServerCommandLine::Mode::Help;
            return line;
        }
        const std::size_t equals = args[i].find('=');
        const std::string option = args[i].substr(0, equals);
        const bool listen = option == "--listen" && line.mode == ServerCommandLine::Mode::Serve;
        if (option != "--db" && !listen) {
            line.error = "unknown argument " + args[i];
            return line;
        }
        std::string value;
        if (equals != std::string::npos)
            value = args[i].substr(equals + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        else {
            line.error = "missing value for " + option;
            return line;
        }
        if (!listen)
            line.database = value;
        else if (!ParseListen(value, line)) {
            line.error = "--listen wants HOST:PORT, not \"" + value + "\"";
            return line;
        }
    }
    if (line.database.empty())
        line.error = "--db PATH is required";
    return line;
}
