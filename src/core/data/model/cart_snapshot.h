#pragma once

#include "data/model/cart_model.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brimvale {

/// The order being built at the counter, whole: its lines with their notes,
/// the customer fields as typed and the order's note. It is what the
/// working cart and a held cart keep in the file.
struct CartSnapshot {
    /// The dial code a new cart starts with.
    static inline const QString kDefaultDialCode = QStringLiteral("+44");

    std::vector<CartModel> lines;
    QString customerName;
    QString customerPhone; ///< as typed, without the dial code
    QString dialCode = kDefaultDialCode;
    QString orderNote;
    /// Stored lines that could not be read back and were left out (never written).
    int linesLeftOut = 0;

    /// No lines, and no customer name, phone or order note (the dial code
    /// does not count: it is the counter's choice, not the order's).
    [[nodiscard]] bool isEmpty() const;
    /// What the customer would pay for the lines (CartTotals::amountToPay).
    [[nodiscard]] double amountToPay() const;

    /// {"lines": [{id, product_id, variants_price, quantity, tax_amount,
    /// product (the product's own object), variants (the selection list as an
    /// array), note}], customer_name, customer_phone, dial_code, order_note}.
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    /// Reads what toJson wrote. Tolerant of what an older or newer program
    /// may have left: unknown members are ignored, missing texts read as
    /// empty (the dial code as kDefaultDialCode), and a line that cannot be
    /// read (its product above all) is left out and counted in linesLeftOut.
    /// Throws RecordError only when `json` is not an object or "lines" is
    /// not an array, or a customer field is not text.
    [[nodiscard]] static CartSnapshot fromJson(const nlohmann::ordered_json &json);
    /// Reads the text a cart column holds (toJson's text): RecordError when
    /// it is not JSON, otherwise as fromJson.
    [[nodiscard]] static CartSnapshot fromStoredText(const std::string &text);

    friend bool operator==(const CartSnapshot &, const CartSnapshot &) = default;
};

/// A stored cart holds lines this program cannot read; it is kept as it is.
class UnreadableCartError : public std::runtime_error {
public:
    explicit UnreadableCartError(int lines)
        : std::runtime_error(std::to_string(lines) + " stored cart lines cannot be read")
        , m_lines(lines) {}
    [[nodiscard]] int lines() const { return m_lines; }

private:
    int m_lines;
};

/// One held cart as the list of held carts shows it.
struct HeldCartSummary {
    qint64 id = 0;
    QString heldAt; ///< "yyyy-MM-dd HH:mm:ss", the counter's local time
    double amount = 0;
    int lineCount = 0;
    QString customerName;

    friend bool operator==(const HeldCartSummary &, const HeldCartSummary &) = default;
};

/// The notes stored with one order: its own and its lines' (by order_details id).
struct OrderNotes {
    QString orderNote;
    std::map<qint64, QString> lineNotes;

    [[nodiscard]] bool isEmpty() const { return orderNote.isEmpty() && lineNotes.empty(); }
    /// The note of the line with order_details id `lineId`; empty when none.
    [[nodiscard]] QString lineNote(std::optional<qint64> lineId) const {
        if (!lineId)
            return {};
        const auto found = lineNotes.find(*lineId);
        return found == lineNotes.end() ? QString() : found->second;
    }

    friend bool operator==(const OrderNotes &, const OrderNotes &) = default;
};

} // namespace brimvale
