/*
 * Opens the SQLite database, creates its tables and keeps the accounts, tokens and branches.
 * Signing in takes two calls: checkCredentials turns an e-mail and password into a user id, and
 * issueToken makes a token for that id. Later requests are traced back to the user by
 * userForToken, which works on the token's digest, the only form the database holds. Values reach
 * the SQL as bound parameters, numbered from 1, while result columns are read from 0.
 */
#include "backend_store.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

namespace brimvale::backend {

namespace {

// Every statement has IF NOT EXISTS, so the script can run on each opening and leaves present data
// alone. For the same reason a column added here does not appear in a table that already exists.
// E-mails are unique regardless of ASCII case, and the idempotency keys allow one row each. No
// foreign keys are declared, so deleting a user or an order leaves its tokens or details in place.
constexpr auto kSchema = R"sql(
CREATE TABLE IF NOT EXISTS branches (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY,
  f_name TEXT, l_name TEXT,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  phone TEXT,
  branch_id INTEGER NOT NULL,
  password_salt BLOB NOT NULL,
  password_hash BLOB NOT NULL,
  password_iterations INTEGER NOT NULL,
  cm_firebase_token TEXT);
CREATE TABLE IF NOT EXISTS tokens (
  token_digest TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL,
  created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS categories (
  id INTEGER PRIMARY KEY,
  name TEXT, image TEXT, icon TEXT);
CREATE TABLE IF NOT EXISTS products (
  id INTEGER PRIMARY KEY,
  branch_id INTEGER NOT NULL,
  name TEXT, description TEXT, image TEXT,
  price REAL, discount REAL, discount_type TEXT, tax REAL,
  category_ids TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS attributes (
  id INTEGER PRIMARY KEY,
  product_id INTEGER NOT NULL,
  name TEXT, selection_type TEXT);
CREATE TABLE IF NOT EXISTS variants (
  id INTEGER PRIMARY KEY,
  product_attribute_id INTEGER NOT NULL,
  variant TEXT,
  additional_price TEXT);
CREATE TABLE IF NOT EXISTS orders (
  id INTEGER PRIMARY KEY,
  order_amount REAL NOT NULL,
  total_tax_amount TEXT, customer_name TEXT, customer_phone TEXT,
  total_variant_amount REAL, details_count INTEGER,
  created_at TEXT NOT NULL, created_epoch INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS order_details (
  id INTEGER PRIMARY KEY,
  order_id INTEGER NOT NULL,
  product_id INTEGER, product_details TEXT,
  discount_on_product REAL, quantity INTEGER, tax_amount REAL,
  variants TEXT, variants_price TEXT);
CREATE INDEX IF NOT EXISTS order_details_by_order ON order_details(order_id);
CREATE TABLE IF NOT EXISTS bills (
  order_id INTEGER PRIMARY KEY,
  order_amount REAL NOT NULL,
  total_tax_amount TEXT, customer_name TEXT, customer_phone TEXT,
  total_variant_amount REAL, details_count INTEGER,
  created_at TEXT NOT NULL, created_epoch INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS reservations (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  customer_name TEXT NOT NULL,
  customer_contact_phone TEXT NOT NULL,
  reservation_time TEXT NOT NULL,
  guest_count INTEGER NOT NULL,
  special_requests TEXT,
  status TEXT NOT NULL,
  pos_user INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS uploaded_orders (
  idempotency_key TEXT PRIMARY KEY,
  order_id INTEGER NOT NULL,
  user_id INTEGER,
  local_id INTEGER,
  order_amount REAL,
  body_digest TEXT NOT NULL,
  voided INTEGER NOT NULL DEFAULT 0,
  received_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS voided_orders (
  order_id INTEGER PRIMARY KEY,
  voided_at TEXT NOT NULL,
  reason TEXT);
CREATE TABLE IF NOT EXISTS uploaded_voids (
  idempotency_key TEXT PRIMARY KEY,
  order_key TEXT NOT NULL,
  order_id INTEGER NOT NULL,
  local_id INTEGER NOT NULL,
  body_digest TEXT NOT NULL,
  received_at TEXT NOT NULL);
)sql";

// Uses no salt, because the same token has to give the same digest: userForToken finds the row by
// comparing digests.
QString tokenDigest(const QString &token) {
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

BackendStore::BackendStore(const QString &filePath)
    : m_db(filePath) {
    // WAL mode creates the "-wal" and "-shm" files that removeStore deletes along with the
    // database.
    m_db.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    createSchema();
}

void BackendStore::createSchema() {
    m_db.exec(kSchema);
}

bool BackendStore::isEmpty() {
    // Judged by the branches alone: a store without any branch counts as empty, whatever the other
    // tables hold, and runBackend then seeds it.
    auto query = m_db.prepare("SELECT COUNT(*) FROM branches");
    return !query.step() || query.integer(0) == 0;
}

void BackendStore::putUser(const UserRecord &user, const PasswordHash &password) {
    // OR REPLACE first deletes a row with the same id, and also one of another id with the same
    // e-mail. The device token is not in the list, so a replaced user starts without one. Rows in
    // tokens stay and still lead to a user stored again under the same id.
    m_db.prepare("INSERT OR REPLACE INTO users (id, f_name, l_name, email, phone, branch_id, password_salt, "
                 "password_hash, password_iterations) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(1, user.id)
        .bind(2, user.firstName)
        .bind(3, user.lastName)
        .bind(4, user.email)
        .bind(5, user.phone)
        .bind(6, user.branchId)
        .bind(7, password.salt)
        .bind(8, password.hash)
        .bind(9, password.iterations)
        .run();
}

// An unknown e-mail and a wrong password give the same empty result, so the caller cannot tell
// them apart.
std::optional<qint64> BackendStore::checkCredentials(const QString &email, const QString &password) {
    auto query = m_db.prepare("SELECT id, password_salt, password_hash, password_iterations FROM users WHERE "
                              "email = ? COLLATE NOCASE");
    query.bind(1, email.trimmed());
    if (!query.step())
        return std::nullopt;
    // The iteration count comes from the row and not from a constant, so users stored with
    // different counts can exist side by side.
    const PasswordHash stored{query.blob(1), query.blob(2), int(query.integer(3))};
    if (!stored.matches(password))
        return std::nullopt;
    return query.integer(0);
}

QString BackendStore::issueToken(qint64 userId) {
    QByteArray raw(32, Qt::Uninitialized);
    // Fills the 32 bytes as eight 32-bit words from the operating system's generator, so the size
    // must stay a multiple of 4. The hex form has 64 characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), raw.size() / 4);
    const QString token = QString::fromLatin1(raw.toHex());
    // Adds a row and leaves earlier ones, so a user can hold several tokens at once. The token
    // itself exists only in the return value and cannot be read back later.
    m_db.prepare("INSERT INTO tokens (token_digest, user_id, created_at) VALUES (?, ?, ?)")
        .bind(1, tokenDigest(token))
        .bind(2, userId)
        .bind(3, QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
        .run();
    return token;
}

std::optional<qint64> BackendStore::userForToken(const QString &token) {
    if (token.isEmpty())
        return std::nullopt;
    // The join drops a token whose user no longer exists, so an id returned here had a row in
    // users at that moment.
    auto query = m_db.prepare("SELECT tokens.user_id FROM tokens JOIN users ON users.id = tokens.user_id "
                              "WHERE tokens.token_digest = ?");
    query.bind(1, tokenDigest(token));
    if (!query.step())
        return std::nullopt;
    return query.integer(0);
}

Json BackendStore::userInfo(qint64 userId) {
    // A LEFT JOIN, so a user whose branch is missing is still found, with a null branch_name. An
    // unknown id gives JSON null.
    auto query =
        m_db.prepare("SELECT users.id, f_name, l_name, email, phone, branch_id, branches.name "
                     "FROM users LEFT JOIN branches ON branches.id = users.branch_id WHERE users.id = ?");
    query.bind(1, userId);
    if (!query.step())
        return nullptr;
    // Json is an ordered type, so the members go out in the order they are assigned here.
    Json out;
    out["id"] = query.integer(0);
    out["f_name"] = textOrNull(query.optText(1));
    out["l_name"] = textOrNull(query.optText(2));
    out["email"] = text(query.text(3));
    out["phone"] = textOrNull(query.optText(4));
    out["branch_id"] = query.integer(5);
    out["branch_name"] = textOrNull(query.optText(6));
    return out;
}

void BackendStore::setDeviceToken(qint64 userId, const std::optional<QString> &token) {
    // Each user has a single device token, and a new one overwrites the last. An unknown id
    // matches no row and changes nothing.
    m_db.prepare("UPDATE users SET cm_firebase_token = ? WHERE id = ?").bind(1, token).bind(2, userId).run();
}

void BackendStore::putBranch(qint64 id, const QString &name) {
    // Storing a known id again replaces its name; users refer to the branch by id and show the new
    // name from then on.
    m_db.prepare("INSERT OR REPLACE INTO branches (id, name) VALUES (?, ?)").bind(1, id).bind(2, name).run();
}

bool BackendStore::hasBranch(qint64 id) {
    auto query = m_db.prepare("SELECT 1 FROM branches WHERE id = ?");
    query.bind(1, id);
    return query.step();
}

QString BackendStore::mainBranchName() {
    // The main branch is the one with the lowest id. Without branches the name is an empty string.
    auto query = m_db.prepare("SELECT name FROM branches ORDER BY id LIMIT 1");
    return query.step() ? query.text(0) : QString();
}

} // namespace brimvale::backend
