#pragma once

#include <QObject>
#include <QString>

namespace brimvale {

class HttpError;

/// Whether the back office answered the counter's last call, and if not,
/// why, in words. The network badge tells only whether the machine has a
/// network; a counter on a working network can still fail to reach its back
/// office (stopped, moved, behind a broken proxy), and this tells that apart.
class BackOfficeReach final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackOfficeReach)
    Q_PROPERTY(State state READ state NOTIFY changed)
    /// Whether the last call was answered without a server error; true until
    /// the first call ends.
    Q_PROPERTY(bool reachable READ reachable NOTIFY changed)
    /// Why the last call failed; empty while the back office answers.
    Q_PROPERTY(QString reasonText READ reasonText NOTIFY changed)
public:
    enum class State {
        Unknown,     ///< no call has ended yet
        Reached,     ///< the last call was answered (any status below 500)
        Failing,     ///< the last call was answered with a server error (5xx)
        Unreachable, ///< the last call got no answer
    };
    Q_ENUM(State)

    explicit BackOfficeReach(QObject *parent = nullptr);

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool reachable() const { return m_state == State::Unknown || m_state == State::Reached; }
    [[nodiscard]] QString reasonText() const { return m_reasonText; }

    /// A call was answered with `status`.
    void answered(int status, const QString &reasonPhrase);
    /// A call got no answer; `error` says why.
    void notAnswered(const HttpError &error);

    /// Why a failed call did not reach the back office, in words: set only
    /// for a call without an answer or with a server error, else empty.
    [[nodiscard]] static QString problemOf(const HttpError &error);

signals:
    void changed();

private:
    void set(State state, QString reason);

    State m_state = State::Unknown;
    QString m_reasonText;
};

} // namespace brimvale
