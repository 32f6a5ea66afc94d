/*
 * Turns the program's arguments into one ServerCommandLine. An optional leading word picks the
 * mode, and the mode decides which options are known. Options are then paired with their values
 * and handed to TakeOption, which converts them and writes them into the result. Reading stops at
 * the first error, which is left as text in the result. Rules that span several options are
 * checked only after the last argument.
 */
#include "tools/regserver/ServerCommandLine.h"

#include <charconv>

namespace {

// HOST:PORT, with an IPv6 host in brackets: [::1]:8080.
bool ParseListen(const std::string& text, std::string& listenHost, int& listenPort)
{
    // The last colon splits host from port, so the colons inside an IPv6 host stay with it:
    // "[::1]:8080" gives "[::1]" and "8080".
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
    // from_chars stops at the first character that is not a digit, so "80x" parses as 80 and only
    // end != last rejects it. It does accept a minus sign, hence the check for a negative port.
    // Port 0 passes.
    if (ec != std::errc() || end != last || first == last || port < 0 || port > 65535)
        return false;
    // Written only after all checks, so a rejected text leaves the caller's host and port as they
    // were.
    listenHost = host;
    listenPort = port;
    return true;
}

// Parses straight into count, so "0" or "12x" changes it although the result is false; the caller
// must then give up on the command line. A minus sign does not parse for an unsigned type, and a
// number too large for it comes back as an error in ec.
bool ParseCount(const std::string& text, std::size_t& count)
{
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, count);
    return ec == std::errc() && end == last && !text.empty() && count > 0 && count <= 1000000;
}

// Takes the value of one option; the error when it cannot be used.
std::string TakeOption(const std::string& option, const std::string& value, ServerCommandLine& line)
{
    if (option == "--db") {
        std::string error;
        line.database = ParseStoreTarget(value, error);
        return error;
    }
    if (option == "--listen" || option == "--metrics-listen") {
        // Both options share one parser; this only picks which host and port pair it fills.
        const bool metrics = option == "--metrics-listen";
        if (!ParseListen(value, metrics ? line.metricsHost : line.host, metrics ? line.metricsPort : line.port))
            return option + " wants HOST:PORT, not \"" + value + "\"";
    } else if (option == "--tls-cert")
        line.tlsCertificate = value;
    else if (option == "--tls-key")
        line.tlsKey = value;
    else if (option == "--format") {
        if (value == "csv")
            line.exportFormat = ExportFormat::Csv;
        else if (value == "jsonl")
            line.exportFormat = ExportFormat::JsonLines;
        else
            return "--format wants csv or jsonl, not \"" + value + "\"";
    } else if (option == "--trusted-proxy") {
        // Each use adds to the same list, so the option can be repeated. For a plain field such as
        // --tls-cert the last use wins.
        if (!line.trustedProxies.Add(value))
            return "--trusted-proxy wants an address, a range ADDRESS/BITS or unix, not \"" + value + "\"";
    } else if (option == "--since") {
        const auto since = ExportSince(value);
        if (!since)
            return "--since wants a date YYYY-MM-DD or a time YYYY-MM-DDTHH:MM:SSZ, not \"" + value + "\"";
        line.exportSince = *since;
    } else if (option == "--max-connections" || option == "--max-client-connections" || option == "--max-body-memory") {
        // A reference to the chosen limit, so that ParseCount writes directly into the result.
        std::size_t& count = option == "--max-connections"          ? line.maxConnections
                             : option == "--max-client-connections" ? line.maxClientConnections
                                                                    : line.maxBodyMemoryMiB;
        if (!ParseCount(value, count))
            return option + " wants a number from 1 to 1000000, not \"" + value + "\"";
    }
    return {};
}

// Options of another mode count as unknown: "list" takes --db alone, and "export" refuses
// --listen.
bool IsOption(const std::string& option, ServerCommandLine::Mode mode)
{
    if (option == "--db")
        return true;
    if (mode == ServerCommandLine::Mode::Export)
        return option == "--format" || option == "--since";
    return mode == ServerCommandLine::Mode::Serve &&
           (option == "--listen" || option == "--tls-cert" || option == "--tls-key" || option == "--max-connections" ||
            option == "--max-client-connections" || option == "--max-body-memory" || option == "--metrics-listen" ||
            option == "--trusted-proxy");
}

}  // namespace

ServerCommandLine ParseServerCommandLine(const std::vector<std::string>& args)
{
    ServerCommandLine line;
    std::size_t i = 0;
    // The mode word counts only as the first argument; further on, "list" is reported as unknown.
    if (!args.empty() && (args[0] == "list" || args[0] == "export")) {
        line.mode = args[0] == "list" ? ServerCommandLine::Mode::List : ServerCommandLine::Mode::Export;
        ++i;
    }
    for (; i < args.size(); ++i) {
        // Help returns at once, before the checks at the end, so error is empty while database may
        // be unset. Callers must look at the mode first. An error in an earlier argument is
        // reported instead of the help.
        if (args[i] == "--help" || args[i] == "-h") {
            line.mode = ServerCommandLine::Mode::Help;
            return line;
        }
        const std::size_t equals = args[i].find('=');
        const std::string option = args[i].substr(0, equals);
        if (!IsOption(option, line.mode)) {
            line.error = "unknown argument " + args[i];
            return line;
        }
        // "--opt=" passes an empty value on, while "--opt" as the last argument is an error. In
        // the separate form the next argument is taken whatever it looks like, even when it starts
        // with dashes.
        std::string value;
        if (equals != std::string::npos)
            value = args[i].substr(equals + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        else {
            line.error = "missing value for " + option;
            return line;
        }
        line.error = TakeOption(option, value, line);
        if (!line.error.empty())
            return line;
    }
    // These wait until here because options may come in any order. Only the first rule broken is
    // reported; the last one compares the two empty() results, so it fails when exactly one of
    // certificate and key is given.
    if (!line.database)
        line.error = "--db PATH|URI is required";
    else if (line.mode == ServerCommandLine::Mode::Export && !line.exportFormat)
        line.error = "export wants --format csv or --format jsonl";
    else if (line.tlsCertificate.empty() != line.tlsKey.empty())
        line.error = "--tls-cert and --tls-key go together";
    return line;
}
