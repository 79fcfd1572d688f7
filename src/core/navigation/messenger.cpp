#include "messenger.h"

namespace brimvale {

void Messenger::showCustomSnackBar(const QString &message, bool isError) {
    m_lastMessage = message;
    m_lastIsError = isError;
    emit messageShown(message, isError);
}

} // namespace brimvale
