#pragma once

#include "tests/support/RecordingAgent.h"

#include <string>
#include <vector>

// The document and packet the wizard makes from its agent's data; each
// character of the document below 256 is one byte, as the wizard narrows it.
struct WizardPacket {
    std::string document;
    std::string packet;
};

WizardPacket BuildWizardPacket(CRecordingAgent& agent);

// A customer with accented letters, markup characters and a two-line comment,
// two applications of which one is pending, and pending devices.
void FillAgent(CRecordingAgent& agent, int deviceCount = 1);

// The packet of an agent filled as FillAgent does.
WizardPacket BuildFilledPacket(int deviceCount = 1);

// FillAgent's customer as the server stores it: name and value (UTF-8) in order.
std::vector<std::vector<std::string>> FilledCustomerFields();

std::string PercentEncode(const std::string& text);

// A small registration of its own for load: customer "load-<number>", device "SN-<number>".
std::string LoadDocument(int number);
