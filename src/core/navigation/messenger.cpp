/*
 * Turns requests for message bars into signals and remembers the latest message.
 */
#include "messenger.h"

namespace brimvale {

void Messenger::showCustomSnackBar(const QString &message, bool isError) {
    // Stored before the signal, so a slot that reads lastMessage gets the new text.
    m_lastMessage = message;
    m_lastIsError = isError;
    emit messageShown(message, isError);
}

int Messenger::showActionSnackBar(const QString &message, const QString &actionLabel) {
    m_lastMessage = message;
    m_lastIsError = false;
    // Ids count up from 1, so each message's action can be told apart.
    const int id = ++m_lastActionId;
    emit actionMessageShown(message, actionLabel, id);
    return id;
}

void Messenger::triggerAction(int id) { emit actionTriggered(id); }

} // namespace brimvale
