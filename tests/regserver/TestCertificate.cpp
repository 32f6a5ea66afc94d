/*
 * Makes a short-lived key and certificate with the openssl tool, then derives the hash of the
 * public key from the certificate. Each step works on a file or output of the step before it, and
 * the first failure ends the chain. Failure is reported in the error text, not thrown.
 */
#include "tests/regserver/TestCertificate.h"

#include "tests/support/ChildProcess.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>

namespace {

constexpr const char* kOpenssl = "/usr/bin/openssl";

bool Run(const std::vector<std::string>& args, std::string* output = nullptr)
{
    std::vector<std::string> argv{kOpenssl};
    argv.insert(argv.end(), args.begin(), args.end());
    const ChildRun run = RunChild(argv);
    if (output)
        *output = run.output;
    return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

}  // namespace

// The paths are filled in before openssl runs, so they may be set although the files were not
// made: callers must look at error first.
TestCertificate MakeTestCertificate(const std::filesystem::path& folder)
{
    TestCertificate made;
    if (!std::filesystem::exists(kOpenssl)) {
        made.error = std::string(kOpenssl) + " is missing: run scripts/bootstrap (package openssl)";
        return made;
    }
    made.certificate = (folder / "cert.pem").string();
    made.key = (folder / "key.pem").string();
    const std::string publicKey = (folder / "public.pem").string();
    const std::string publicDer = (folder / "public.der").string();
    const std::string hash = (folder / "public.sha256").string();
    std::string pem;
    // The key is written without a passphrase, so a server can load it unattended; chmod then
    // limits it to its owner.
    const bool generated = Run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                "-keyout", made.key, "-out", made.certificate}) &&
                           chmod(made.key.c_str(), 0600) == 0 &&
                           Run({"x509", "-in", made.certificate, "-noout", "-pubkey"}, &pem);
    if (generated)
        std::ofstream(publicKey) << pem;
    // PEM becomes DER, DER a raw 32-byte digest, and that 44 characters of base64; -A keeps them
    // on one line.
    if (!generated || !Run({"pkey", "-pubin", "-in", publicKey, "-outform", "DER", "-out", publicDer}) ||
        !Run({"dgst", "-sha256", "-binary", "-out", hash, publicDer}) ||
        !Run({"base64", "-A", "-in", hash}, &made.spkiHash) || made.spkiHash.empty()) {
        made.error = "openssl could not make a test certificate in " + folder.string();
        return made;
    }
    return made;
}
