/*
 * Turns the outcome of a call into a state and a translated reason, and signals when either
 * changes. Answers enter through answered() and failures through notAnswered(); both end in set(),
 * which alone writes the two fields. problemOf() words a failure without touching the state, so it
 * also works on its own.
 */
#include "back_office_reach.h"

#include "data/datasource/remote/client/http_types.h"
#include "localization/app_localization.h"

#include <QNetworkReply>

namespace brimvale {

namespace {

// 503 with "Service Unavailable" gives "503 Service Unavailable"; an empty phrase, as in HTTP/2,
// leaves "503".
QString statusText(int status, const QString &reasonPhrase) {
    return reasonPhrase.isEmpty() ? QString::number(status) : QStringLiteral("%1 %2").arg(status).arg(reasonPhrase);
}

} // namespace

BackOfficeReach::BackOfficeReach(QObject *parent)
    : QObject(parent) {}

void BackOfficeReach::answered(int status, const QString &reasonPhrase) {
    // A 404 still proves that the back office is up: it counts as Reached, and the empty reason
    // clears the text of an earlier failure.
    if (status >= 500)
        set(State::Failing, getTranslatedOr(QStringLiteral("back_office_error_status"),
                                            QStringLiteral("The back office answered with an error (%1)"))
                                .arg(statusText(status, reasonPhrase)));
    else
        set(State::Reached, {});
}

void BackOfficeReach::notAnswered(const HttpError &error) {
    if (error.kind() == HttpError::Kind::Cancel)
        return; // given up here: says nothing about the back office
    set(State::Unreachable, problemOf(error));
}

QString BackOfficeReach::problemOf(const HttpError &error) {
    const auto said = [](const char *key, const char *english) {
        return getTranslatedOr(QString::fromLatin1(key), QString::fromUtf8(english));
    };
    switch (error.kind()) {
    case HttpError::Kind::BadResponse:
        if (error.response() && error.response()->statusCode >= 500)
            return said("back_office_error_status", "The back office answered with an error (%1)")
                .arg(statusText(error.response()->statusCode, error.response()->statusMessage));
        // A status such as 404 was an answer, so there is no reason to word.
        return {};
    case HttpError::Kind::Cancel:
        return {};
    case HttpError::Kind::ConnectionTimeout:
    case HttpError::Kind::SendTimeout:
    case HttpError::Kind::ReceiveTimeout:
        return said("back_office_no_answer", "The back office did not answer in time");
    case HttpError::Kind::BadCertificate:
        return said("back_office_certificate", "The back office's certificate is not trusted: %1")
            .arg(QString::fromStdString(error.what()));
    // These kinds are too broad for one sentence, so the transport's code decides below; a code of
    // 0 ends in the default there, which shows what().
    case HttpError::Kind::ConnectionError:
    case HttpError::Kind::Unknown:
        break;
    }
    switch (QNetworkReply::NetworkError(error.networkError())) {
    case QNetworkReply::ConnectionRefusedError:
        return said("back_office_refused", "The back office refused the connection: it is not running at its address");
    case QNetworkReply::HostNotFoundError:
        return said("back_office_not_found", "The back office's address could not be found");
    case QNetworkReply::TimeoutError:
        return said("back_office_no_answer", "The back office did not answer in time");
    case QNetworkReply::RemoteHostClosedError:
        return said("back_office_closed", "The back office closed the connection before it answered");
    default:
        return said("back_office_unreachable_because", "The back office cannot be reached: %1")
            .arg(QString::fromStdString(error.what()));
    }
}

void BackOfficeReach::set(State state, QString reason) {
    // The same outcome twice stays silent, but 500 followed by 503 signals although the state
    // remains Failing, because the text differs.
    if (state == m_state && reason == m_reasonText)
        return;
    // Both fields change before the signal, so a directly connected slot reads a matching pair.
    m_state = state;
    m_reasonText = std::move(reason);
    emit changed();
}

} // namespace brimvale
