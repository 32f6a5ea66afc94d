#pragma once

#include <string>
#include <vector>

// A script that records the arguments it is started with, for tests that
// start real processes. The script writes its arguments, each followed by a
// NUL, into a FIFO named by the environment variable KESTRIN_TEST_ARGS_FIFO,
// which the recorder sets for this process and so for its children.
// Everything lives in a folder of its own, removed with the recorder; the
// folder's name is lower case, so a lower-cased script path still names it.
class CArgumentRecorder {
public:
    explicit CArgumentRecorder(const std::string& scriptName = "record-args");
    ~CArgumentRecorder();
    CArgumentRecorder(const CArgumentRecorder&) = delete;
    CArgumentRecorder& operator=(const CArgumentRecorder&) = delete;

    const std::string& Folder() const { return m_folder; }
    const std::string& Script() const { return m_script; }

    // The arguments of the script's next run; waits for
    // the script to finish writing, at most 30 s in case it never runs (then
    // the test fails and the list is empty).
    std::vector<std::string> Received() const;

private:
    std::string m_folder;
    std::string m_script;
    std::string m_fifo;
};
