/*
 * Turns one submitted form into the reply to send. The packet field is found, decoded and parsed
 * as a document, each step working on the result of the one before, and the first that fails ends
 * the request with a 400. So the store is reached only with a document that parsed, and its
 * outcome selects the thank-you page, a 503 or a 500.
 */
#include "tools/regserver/Submission.h"

#include "packet/DocumentNames.h"
#include "packet/PacketDecoder.h"
#include "tools/regserver/FormField.h"
#include "tools/regserver/RegistrationDocument.h"
#include "tools/regserver/RegistrationStore.h"
#include "tools/regserver/ServerLog.h"
#include "tools/regserver/ThankYouPage.h"

namespace {

constexpr std::string_view kPlainText = "text/plain; charset=utf-8";
// Long enough for a database restart or a fail-over.
constexpr int kRetryAfterSeconds = 30;

// Leaves retryAfterSeconds at 0, so a reply made here asks for no Retry-After unless the caller
// sets it.
SubmissionReply Plain(int status, std::string message)
{
    return {status, std::string(kPlainText), std::move(message) + "\n"};
}

}  // namespace

SubmissionReply AcceptSubmission(std::string_view form, std::string_view received, CRegistrationStore& store)
{
    const FormFieldResult field = FindFormField(form, document::kPacketField.narrow());
    if (field.status == FormFieldResult::Status::Missing)
        return Plain(400, "Bad request: no PACKET field.");
    // Two packet fields are refused rather than one being picked, since nothing tells which was
    // meant.
    if (field.status == FormFieldResult::Status::Repeated)
        return Plain(400, "Bad request: more than one PACKET field.");

    const ByteResult packet = DecodePacket(field.value);
    if (!packet.ok)
        return Plain(400, "Bad packet: " + packet.error + " (at character " + std::to_string(packet.offset) + ").");

    const DocumentParseResult document = ParseRegistrationDocument(packet.bytes);
    if (!document.ok)
        return Plain(400, "Bad registration document: " + document.error + ".");

    // The decoded bytes go along with the parsed fields, because the store keeps the raw document
    // too and recognises a repeated one by its digest.
    const CRegistrationStore::StoreResult stored = store.Store(document.registration, packet.bytes, received);
    switch (stored.outcome) {
    case CRegistrationStore::Outcome::Stored:
    // A document sent again gets the same page with the number of the first, so a customer who
    // submits twice sees success and one number.
    case CRegistrationStore::Outcome::AlreadyStored:
        return {200, "text/html; charset=utf-8", RenderThankYouPage(document.registration, stored.number)};
    case CRegistrationStore::Outcome::Unavailable: {
        // The store's own error text goes to the log; the customer gets a fixed sentence without
        // it.
        WriteRepeatingLogLine(LogStream::Err, "the database is unavailable",
                              "the database is unavailable: " + stored.error);
        SubmissionReply reply = Plain(503, "The registration service is busy. Please try again in a minute.");
        reply.retryAfterSeconds = kRetryAfterSeconds;
        return reply;
    }
    // Leaves the switch for the 500 below, which names no retry time, unlike the 503.
    case CRegistrationStore::Outcome::Failed: break;
    }
    WriteRepeatingLogLine(LogStream::Err, "cannot store a registration",
                          "cannot store a registration: " + stored.error);
    return Plain(500, "The registration could not be stored. Please try again later.");
}
