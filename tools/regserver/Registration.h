#pragma once

#include <string>
#include <vector>

// One registration as the server keeps it: texts in UTF-8, in document order.
struct RegistrationField {
    std::string name;
    std::string value;
};

struct RegistrationItem {
    std::string id;
    std::vector<RegistrationField> fields;
};

struct Registration {
    std::vector<RegistrationField> customer;
    std::vector<RegistrationItem> applications;
    std::vector<RegistrationItem> devices;
};
