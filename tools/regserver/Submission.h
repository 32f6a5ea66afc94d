#pragma once

#include <string>
#include <string_view>

class CRegistrationStore;

struct SubmissionReply {
    int status = 0;
    std::string contentType;
    std::string body;
    int retryAfterSeconds = 0;  // sent as Retry-After when not 0
};

// One registration request, independent of HTTP: form is the query of a GET
// or the body of a POST, received the UTC time stamp to store. A bad packet
// or document is answered 400 and stores nothing; a store that cannot be
// reached now 503, one that failed 500.
SubmissionReply AcceptSubmission(std::string_view form, std::string_view received, CRegistrationStore& store);
