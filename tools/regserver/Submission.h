#pragma once

#include <string>
#include <string_view>

class CRegistrationStore;

struct SubmissionReply {
    int status = 0;
    std::string contentType;
    std::string body;
};

// One registration request, independent of HTTP: form is the query of a GET
// or the body of a POST, received the UTC time stamp to store. A bad packet
// or document is answered 400 and stores nothing.
SubmissionReply AcceptSubmission(std::string_view form, std::string_view received, CRegistrationStore& store);
