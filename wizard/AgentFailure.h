#pragma once

// What the pages tell the user when the agent could not read or store their data.
// A failure is told in plain words, and only once: the pages that close together
// after it (Register Later on the Contact page closes the Customer page too) do
// not repeat it. A store that succeeds again makes the next failure worth telling.

// Shows the message with the text id now.
void TellAgentFailure(unsigned textId);
// Shows it unless a failure has been told since the last success.
void TellAgentFailureOnce(unsigned textId);
void NoteAgentSuccess();
