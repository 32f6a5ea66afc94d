#pragma once

#include <filesystem>
#include <string>

// A self-signed certificate for 127.0.0.1, made by the openssl tool for one test.
struct TestCertificate {
    std::string certificate;  // PEM file
    std::string key;          // PEM file, owner-only
    std::string spkiHash;     // base64 SHA-256 of the public key, as browsers pin it
    std::string error;        // set when it could not be made
};

TestCertificate MakeTestCertificate(const std::filesystem::path& folder);
