/*
 * Keeps a table of declared fields in an SQLite file and treats everything between open() and
 * close() as one transaction. open() checks the file's marks and layout, then the navigation
 * methods move m_current, the id of the current row, with 0 meaning none. The first failure stays
 * in m_error; later work is then skipped and close() ends without a commit, so callers can chain
 * calls and look at the result once. Closing the database without a commit rolls everything back.
 * create() builds a new file through the same class under a temporary name and renames it when
 * complete.
 */
#include "tablestore.h"

#include "datamessages.h"
#include "measure/errortext.h"
#include "measure/renamenoreplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>

#include <sqlite3.h>

namespace cmcheck {

namespace {

    // Marks a table file as ours ("cmch") and gives the layout's version.
    constexpr const char* SET_APPLICATION_ID = "PRAGMA application_id = 1668113256";
    constexpr int APPLICATION_ID = 1668113256;
    constexpr const char* SET_LAYOUT_VERSION = "PRAGMA user_version = 1";
    constexpr int LAYOUT_VERSION = 1;

    // One row per declared field, and one table of records whose columns v1..v16 hold the
    // fields in declared order (unused columns stay null). The columns carry no type, so a text
    // stays a text and a number a number.
    constexpr const char* CREATE_FIELD_TABLE
        = "CREATE TABLE edb_field (position INTEGER PRIMARY KEY, name TEXT NOT NULL, "
          "type INTEGER NOT NULL, length INTEGER NOT NULL)";
    // AUTOINCREMENT keeps ids rising even after the newest rows are deleted, so id order is the
    // order of appending. Ids start at 1, which leaves 0 free to mean no record.
    constexpr const char* CREATE_RECORD_TABLE
        = "CREATE TABLE edb_record (id INTEGER PRIMARY KEY AUTOINCREMENT, deleted INTEGER NOT NULL DEFAULT "
          "0, "
          "v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v16)";
    constexpr const char* INSERT_FIELD
        = "INSERT INTO edb_field (position, name, type, length) VALUES (?1, ?2, ?3, ?4)";
    constexpr const char* SELECT_FIELDS
        = "SELECT position, name, type, length FROM edb_field ORDER BY position";
    // Prepared but not stepped: preparing already fails when the table or one of the named columns
    // is missing.
    constexpr const char* PROBE_RECORD_TABLE
        = "SELECT id, deleted, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v16 "
          "FROM edb_record LIMIT 0";
    constexpr const char* SELECT_RECORD
        = "SELECT v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, "
          "v16 FROM edb_record WHERE id = ?1";
    constexpr const char* INSERT_RECORD
        = "INSERT INTO edb_record (v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v16) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)";
    // The id takes ?1, so each value sits one parameter later than in INSERT_RECORD: v1 is ?2 and
    // v16 is ?17. setValues() shifts its bindings to match.
    constexpr const char* UPDATE_RECORD
        = "UPDATE edb_record SET v1 = ?2, v2 = ?3, v3 = ?4, v4 = ?5, v5 = ?6, v6 = ?7, v7 = ?8, v8 = ?9, "
          "v9 = ?10, v10 = ?11, v11 = ?12, v12 = ?13, v13 = ?14, v14 = ?15, v15 = ?16, v16 = ?17 WHERE id = "
          "?1";
    // min() yields one row even when nothing matches, and that row holds null. With ids 1, 2 and
    // 5, asking after 2 gives 5 and asking after 5 gives null.
    constexpr const char* NEXT_ID = "SELECT min(id) FROM edb_record WHERE id > ?1";
    constexpr const char* COUNT_RECORDS = "SELECT count(*) FROM edb_record";
    // The value of the field at position ?N, for conditions on one field.
#define CMCHECK_FIELD_AT(N)                                                                                  \
    "CASE " N " WHEN 1 THEN v1 WHEN 2 THEN v2 WHEN 3 THEN v3 WHEN 4 THEN v4 WHEN 5 THEN v5 WHEN 6 THEN v6 "  \
    "WHEN 7 THEN v7 WHEN 8 THEN v8 WHEN 9 THEN v9 WHEN 10 THEN v10 WHEN 11 THEN v11 WHEN 12 THEN v12 "       \
    "WHEN 13 THEN v13 WHEN 14 THEN v14 WHEN 15 THEN v15 WHEN 16 THEN v16 END"
    // The row at ?1 itself is included. A CASE expression has no column affinity and compares in
    // binary order, so texts match byte for byte and a stored number does not equal a text.
    constexpr const char* FIND_FROM
        = "SELECT id FROM edb_record WHERE id >= ?1 AND " CMCHECK_FIELD_AT("?2") " = ?3 ORDER BY id LIMIT 1";
    constexpr const char* MARK_MATCHING
        = "UPDATE edb_record SET deleted = 1 WHERE " CMCHECK_FIELD_AT("?1") " = ?2";
#undef CMCHECK_FIELD_AT
    constexpr const char* PURGE_MARKED = "DELETE FROM edb_record WHERE deleted <> 0";

    // One prepared statement, finalized when it goes out of scope.
    class Statement {
    public:
        Statement(sqlite3* db, const char* sql)
            : m_code(sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr))
        {
        }
        ~Statement() { sqlite3_finalize(m_stmt); }
        // A copy would finalize the same handle a second time.
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        [[nodiscard]] bool prepared() const { return m_code == SQLITE_OK && m_stmt != nullptr; }
        [[nodiscard]] int code() const { return m_code; }

        // Binding to a statement that did not prepare does nothing; its step() says why.
        void bind(int index, long long value)
        {
            if (prepared())
                sqlite3_bind_int64(m_stmt, index, value);
        }
        void bind(int index, double value)
        {
            if (prepared())
                sqlite3_bind_double(m_stmt, index, value);
        }
        void bind(int index, const QString& text)
        {
            if (!prepared())
                return;
            const QByteArray utf8 = text.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because utf8
            // is destroyed when this method returns.
            sqlite3_bind_text64(m_stmt, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        void bindNull(int index)
        {
            if (prepared())
                sqlite3_bind_null(m_stmt, index);
        }

        // SQLITE_ROW, SQLITE_DONE or an error code; the code from preparing when that failed.
        int step() { return prepared() ? sqlite3_step(m_stmt) : m_code; }

        // The column readers are meaningful only after step() has returned SQLITE_ROW, and columns
        // count from 0 while bound parameters count from 1.
        [[nodiscard]] bool isNull(int column) const
        {
            return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
        }
        [[nodiscard]] long long integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
        [[nodiscard]] double number(int column) const { return sqlite3_column_double(m_stmt, column); }
        [[nodiscard]] QString text(int column) const
        {
            // The text must be fetched before its size: fetching may convert the value to UTF-8,
            // and the byte count then refers to the converted text.
            const auto* bytes = sqlite3_column_text(m_stmt, column);
            const int size = sqlite3_column_bytes(m_stmt, column);
            return bytes == nullptr ? QString()
                                    : QString::fromUtf8(reinterpret_cast<const char*>(bytes), size);
        }

    private:
        // Must stay declared before m_code. Members are initialised in declaration order, so in
        // the other order this null would overwrite the handle that preparing had just stored.
        sqlite3_stmt* m_stmt = nullptr;
        const int m_code; // from preparing
    };

    // A double held at single precision, the way number fields keep it.
    float toSingle(double value)
    {
        // Casting a finite double beyond the float range is undefined in C++, so such a value
        // becomes an infinity by hand: 1e39 gives positive infinity. NaN and infinities go through
        // the plain cast.
        constexpr double largest = std::numeric_limits<float>::max();
        if (std::isfinite(value) && std::abs(value) > largest)
            return value > 0 ? std::numeric_limits<float>::infinity()
                             : -std::numeric_limits<float>::infinity();
        return static_cast<float>(value);
    }

    QString reasonFor(int code, sqlite3* db)
    {
        // harden() turns on extended codes, whose low byte is the primary code: 517, a special
        // case of busy, becomes 5, SQLITE_BUSY.
        switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return DataMessage::Reason::LOCKED;
        case SQLITE_READONLY:
            return DataMessage::Reason::READ_ONLY;
        case SQLITE_FULL:
            return DataMessage::Reason::DISK_FULL;
        case SQLITE_NOTADB:
            return DataMessage::Reason::NOT_A_DATABASE;
        case SQLITE_CORRUPT:
            return DataMessage::Reason::DAMAGED;
        case SQLITE_CANTOPEN:
            return DataMessage::Reason::CANNOT_OPEN;
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return DataMessage::Reason::NO_PERMISSION;
        case SQLITE_IOERR:
            return DataMessage::Reason::IO_ERROR;
        default:
            // The message text belongs to the connection, so a failure has to be recorded before
            // the database is closed. Without a connection only the general text for the code is
            // available.
            return DataMessage::Reason::other(
                code, QString::fromUtf8(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
        }
    }

    int execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    // A table file is data, never code: no triggers, no views, no functions with side effects
    // called from its schema, no writes to the schema itself.
    void harden(sqlite3* db)
    {
        // These settings belong to the connection and not to the file, so they have to be made
        // after each opening and before the file's tables are used.
        sqlite3_extended_result_codes(db, 1);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
#ifdef SQLITE_DBCONFIG_ENABLE_VIEW
        // The preprocessor guards let this build with SQLite headers that do not know the option.
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
#endif
#ifdef SQLITE_DBCONFIG_TRUSTED_SCHEMA
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
#endif
    }

    // Opens an existing file only; SQLite would otherwise create a missing one.
    int openExisting(const QString& path, sqlite3** db)
    {
        const QByteArray utf8 = path.toUtf8();
        // Success says little about the content, since SQLite reads the file only when a statement
        // needs it. After a failure there is usually still a handle, which holds the error text
        // and has to be closed.
        return sqlite3_open_v2(utf8.constData(), db, SQLITE_OPEN_READWRITE, nullptr);
    }

} // namespace

// A store destroyed without close() loses its edits, because closeDatabase() rolls back an open
// transaction.
TableStore::~TableStore() { closeDatabase(); }

// SQLite calls this while another connection holds the lock. Returning 1 makes it try again;
// returning 0 gives up, and the waiting statement then fails as busy.
int TableStore::waitForLock(void* wait, int attempt)
{
    using namespace std::chrono;
    auto& lock = *static_cast<LockWait*>(wait);
    const auto now = steady_clock::now();
    // attempt counts the earlier calls for the same lock, so 0 marks the start of a new wait and
    // restarts the clock.
    if (attempt == 0)
        lock.started = now;
    const auto waited = duration_cast<milliseconds>(now - lock.started);
    if (waited >= lock.limit)
        return 0;
    // 1, 2, 4 … ms up to 20 ms, each pause somewhere in its upper half.
    constexpr int LONGEST_PAUSE_MS = 20;
    // Attempt 3 gives 8 ms; attempt 5 would give 32 and is cut to 20. Limiting the shift to 7
    // keeps it from overflowing after many attempts.
    const int ceiling = std::min(LONGEST_PAUSE_MS, 1 << std::min(attempt, 7));
    lock.jitter = lock.jitter * 1103515245U + 12345U;
    // With a ceiling of 8 the remainder is 0 to 4, so the pause is 4 to 8 ms; with a ceiling of 1
    // it is exactly 1. The upper bits are used because the low bits of such a generator repeat
    // quickly.
    const int pause
        = ceiling - static_cast<int>((lock.jitter >> 16) % static_cast<unsigned>(ceiling / 2 + 1));
    // The last pause is shortened so that the wait does not deliberately sleep past the limit.
    std::this_thread::sleep_for(std::min(milliseconds(pause), lock.limit - waited));
    return 1;
}

void TableStore::closeDatabase()
{
    if (m_db == nullptr)
        return;
    // Autocommit is off while a transaction is open, which here means that it was not committed or
    // that the commit failed.
    if (sqlite3_get_autocommit(m_db) == 0)
        execute(m_db, "ROLLBACK");
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_current = 0;
}

bool TableStore::fail(const QString& reason)
{
    // The first reason is kept because later failures may only follow from it. The result is false
    // in every case, so callers can return it directly.
    if (!m_error)
        m_error = TableError { QDir::toNativeSeparators(m_path), reason };
    return false;
}

bool TableStore::failSqlite(int code) { return fail(reasonFor(code, m_db)); }

TableStore::Creation TableStore::create(const QString& path, const QList<FieldDescriptor>& fields,
    const QList<QVariantList>& records, std::optional<TableError>* error)
{
    const QFileInfo target(path);
    const auto failed = [&](const QString& reason) {
        if (error != nullptr)
            *error = TableError { QDir::toNativeSeparators(target.absoluteFilePath()), reason };
        return Creation::Failed;
    };
    if (fields.isEmpty() || fields.size() > MAX_FIELDS)
        return failed(DataMessage::Reason::TOO_MANY_FIELDS);
    // A file already there is left untouched and is not an error. A link without a target counts
    // too, as it does in open().
    if (target.exists() || target.isSymLink())
        return Creation::AlreadyThere;
    if (!target.absoluteDir().exists())
        return failed(DataMessage::Reason::cannotCreate(DataMessage::Reason::FOLDER_MISSING));

    // Built under a temporary name beside the target, then renamed; the rename refuses to
    // replace a file that another program created meanwhile.
    // The temporary file object goes before the rename: on Windows it may still hold the file
    // open, and a file held open cannot be renamed. What is left of it on failure is removed.
    QString temporaryPath;
    {
        // Qt replaces the X characters to get an unused name. Using the target's own folder keeps
        // the later rename within one volume.
        QTemporaryFile temporary(target.absoluteFilePath() + QStringLiteral(".new-XXXXXX"));
        if (!temporary.open())
            return failed(DataMessage::Reason::cannotCreate(temporary.errorString()));
        // Otherwise the file would be deleted at the end of this block, when the object goes.
        temporary.setAutoRemove(false);
        temporaryPath = temporary.fileName();
    }
    const auto leaveNothing = [&temporaryPath] {
        QFile::remove(temporaryPath + QStringLiteral("-journal"));
        QFile::remove(temporaryPath);
    };

    // The members are set directly because open() would refuse the still empty file: it has
    // neither the marks nor the field table that checkLayout() asks for.
    TableStore builder;
    builder.m_path = target.absoluteFilePath();
    builder.m_fields = fields;
    const int opened = openExisting(temporaryPath, &builder.m_db);
    if (opened != SQLITE_OK) {
        builder.failSqlite(opened);
    } else {
        harden(builder.m_db);
        // BEGIN comes first so that the marks, both tables and all records are committed together
        // by builder.close(). The loop stops at the first failure.
        for (const char* sql : { "BEGIN IMMEDIATE", SET_APPLICATION_ID, SET_LAYOUT_VERSION,
                 CREATE_FIELD_TABLE, CREATE_RECORD_TABLE }) {
            if (const int code = execute(builder.m_db, sql); code != SQLITE_OK) {
                builder.failSqlite(code);
                break;
            }
        }
    }
    for (qsizetype i = 0; i < fields.size() && builder.usable(); ++i) {
        Statement insert(builder.m_db, INSERT_FIELD);
        // Positions run from 1 without gaps, which checkLayout() requires when the file is opened.
        insert.bind(1, static_cast<long long>(i + 1));
        insert.bind(2, fields[i].name);
        insert.bind(3, static_cast<long long>(fields[i].type));
        insert.bind(4, static_cast<long long>(fields[i].length));
        if (const int code = insert.step(); code != SQLITE_DONE)
            builder.failSqlite(code);
    }
    // After an earlier failure these calls do nothing, so the loop needs no check of its own.
    for (const QVariantList& record : records)
        builder.addRecord(record);
    // Commits and lets go of the file, which must happen before the rename.
    const bool built = builder.close();
    QFile::remove(temporaryPath + QStringLiteral("-journal"));
    if (!built) {
        leaveNothing();
        return failed(builder.m_error ? builder.m_error->reason : DataMessage::Reason::IO_ERROR);
    }
    if (const std::error_code renamed = renameNoReplace(temporaryPath, target.absoluteFilePath())) {
        leaveNothing();
        // Looked at afresh: another program may have made the file since the first look.
        const QFileInfo now(target.absoluteFilePath());
        if (now.exists() || now.isSymLink())
            return Creation::AlreadyThere;
        return failed(DataMessage::Reason::cannotCreate(errorText(renamed)));
    }
    return Creation::Created;
}

bool TableStore::open(const QString& path, const QList<FieldDescriptor>& fields, Access access,
    std::chrono::milliseconds lockWait)
{
    // A store can be opened again; a transaction still open from before is rolled back here.
    closeDatabase();
    m_error.reset();
    const QFileInfo file(path);
    m_path = file.absoluteFilePath();
    m_fields = fields;
    m_current = 0;
    if (fields.isEmpty() || fields.size() > MAX_FIELDS)
        return fail(DataMessage::Reason::TOO_MANY_FIELDS);
    if (!file.exists() && !file.isSymLink())
        return fail(DataMessage::Reason::MISSING);
    // The steps sit in a lambda so that each failure leaves through the one cleanup below.
    const auto opened = [&] {
        if (const int code = openExisting(m_path, &m_db); code != SQLITE_OK)
            return failSqlite(code);
        harden(m_db);
        m_lockWait.limit = lockWait;
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        // Mixing the clock with this object's address gives waiting programs different pauses, so
        // they are less likely to retry in step.
        m_lockWait.jitter = static_cast<unsigned>(
            static_cast<std::uintptr_t>(ticks) ^ reinterpret_cast<std::uintptr_t>(this));
        // SQLite keeps the pointer to m_lockWait, so this object must stay where it is while the
        // database is open.
        sqlite3_busy_handler(m_db, &TableStore::waitForLock, &m_lockWait);
        // SQLite falls back to read-only access when the file is write-protected, so the opening
        // above can succeed without the right to write.
        if (access == Access::ReadWrite && sqlite3_db_readonly(m_db, "main") == 1)
            return fail(DataMessage::Reason::READ_ONLY);
        // IMMEDIATE takes the write lock now, so a competing writer is met here and not halfway
        // through an edit. A plain BEGIN takes its lock at the first read, which checkLayout()
        // makes.
        const char* begin = access == Access::ReadWrite ? "BEGIN IMMEDIATE" : "BEGIN";
        if (const int code = execute(m_db, begin); code != SQLITE_OK)
            return failSqlite(code);
        return checkLayout(fields);
    }();
    if (!opened)
        closeDatabase(); // releases the file at once; the error stays for the caller
    return opened;
}

bool TableStore::checkLayout(const QList<FieldDescriptor>& fields)
{
    const auto pragmaNumber = [this](const char* sql) -> std::optional<long long> {
        Statement pragma(m_db, sql);
        if (const int code = pragma.step(); code != SQLITE_ROW) {
            failSqlite(code);
            return std::nullopt;
        }
        return pragma.integer(0);
    };
    // The marks are compared before the longer check of the content, so a database of another
    // program is refused early.
    const std::optional<long long> applicationId = pragmaNumber("PRAGMA application_id");
    if (!applicationId)
        return false;
    const std::optional<long long> version = pragmaNumber("PRAGMA user_version");
    if (!version)
        return false;
    if (*applicationId != APPLICATION_ID || *version != LAYOUT_VERSION)
        return fail(DataMessage::Reason::FOREIGN);

    {
        Statement check(m_db, "PRAGMA quick_check");
        if (!check.prepared())
            return failSqlite(check.code());
        if (const int code = check.step(); code != SQLITE_ROW)
            return failSqlite(code);
        // The first row is "ok" for a sound file and otherwise describes a problem, so one row is
        // enough.
        if (check.text(0) != u"ok")
            return fail(DataMessage::Reason::DAMAGED);
    }

    Statement select(m_db, SELECT_FIELDS);
    if (!select.prepared())
        return fail(DataMessage::Reason::WRONG_FIELDS);
    QList<FieldDescriptor> stored;
    int code = SQLITE_ROW;
    // Stops after one field more than the maximum; such a list cannot equal the declared one. The
    // code is then still SQLITE_ROW, which is why that value is not treated as an error below.
    while ((code = select.step()) == SQLITE_ROW && stored.size() <= MAX_FIELDS) {
        // Positions 1 and 3 fail at the second row, where 2 is expected.
        if (select.integer(0) != stored.size() + 1)
            return fail(DataMessage::Reason::WRONG_FIELDS);
        stored.append({ select.text(1), static_cast<FieldType>(select.integer(2)),
            static_cast<int>(std::clamp(
                select.integer(3), 0LL, static_cast<long long>(std::numeric_limits<int>::max()))) });
    }
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        return failSqlite(code);
    if (stored != fields)
        return fail(DataMessage::Reason::WRONG_FIELDS);
    if (Statement probe(m_db, PROBE_RECORD_TABLE); !probe.prepared())
        return fail(DataMessage::Reason::WRONG_FIELDS);
    return true;
}

bool TableStore::close()
{
    if (m_db != nullptr && usable()) {
        // If the commit fails, the error is recorded and closeDatabase() rolls back what is still
        // open, so true means that the edits are in the file.
        if (const int code = execute(m_db, "COMMIT"); code != SQLITE_OK)
            failSqlite(code);
    }
    closeDatabase();
    return !m_error;
}

std::optional<long long> TableStore::nextId(long long after)
{
    Statement next(m_db, NEXT_ID);
    next.bind(1, after);
    if (const int code = next.step(); code != SQLITE_ROW) {
        failSqlite(code);
        return std::nullopt;
    }
    // 0 stands for the end of the table and nullopt for a failed read. Callers turn both into 0,
    // and m_error tells them apart.
    return next.isNull(0) ? 0 : next.integer(0);
}

void TableStore::goToFirst()
{
    m_current = 0;
    if (usable())
        m_current = nextId(0).value_or(0);
}

void TableStore::skip()
{
    // Without the test for 0, a skip at the end would start again at the first record and a
    // reading loop would not finish.
    if (usable() && m_current != 0)
        m_current = nextId(m_current).value_or(0);
}

int TableStore::recordCount()
{
    if (!usable())
        return 0;
    Statement count(m_db, COUNT_RECORDS);
    if (const int code = count.step(); code != SQLITE_ROW) {
        failSqlite(code);
        return 0;
    }
    // Marked records are counted too until purge() removes them.
    return static_cast<int>(
        std::clamp(count.integer(0), 0LL, static_cast<long long>(std::numeric_limits<int>::max())));
}

std::optional<QVariantList> TableStore::readRecord(long long id)
{
    Statement select(m_db, SELECT_RECORD);
    select.bind(1, id);
    if (const int code = select.step(); code != SQLITE_ROW) {
        // No row for the id means that the record has gone, which is reported as having no current
        // record and not as an SQLite failure.
        if (code == SQLITE_DONE)
            fail(DataMessage::Reason::NO_CURRENT_RECORD);
        else
            failSqlite(code);
        return std::nullopt;
    }
    QVariantList values;
    for (int i = 0; i < m_fields.size(); ++i) {
        // Null reads as 0 in a number field and as an empty text otherwise. Column i holds the
        // field at position i + 1.
        if (m_fields[i].type == FieldType::Number)
            values.append(QVariant::fromValue(select.isNull(i) ? 0.0F : toSingle(select.number(i))));
        else
            values.append(select.isNull(i) ? QString() : select.text(i));
    }
    return values;
}

QVariant TableStore::field(int position)
{
    // A position outside the fields gives an invalid value without recording an error, so close()
    // can still commit.
    if (!usable() || m_current == 0 || position < 1 || position > m_fields.size())
        return {};
    const std::optional<QVariantList> record = readRecord(m_current);
    return record ? record->at(position - 1) : QVariant();
}

QVariantList TableStore::record()
{
    if (!usable() || m_current == 0)
        return {};
    return readRecord(m_current).value_or(QVariantList());
}

// Writes every column of a row. An update for an id that does not exist would change nothing and
// still return true, so writeField() and modifyRecord() read the record first.
bool TableStore::setValues(long long id, const QVariantList& values, bool append)
{
    if (!usable())
        return false;
    if (values.size() > m_fields.size())
        return fail(DataMessage::Reason::TOO_MANY_FIELDS);
    Statement statement(m_db, append ? INSERT_RECORD : UPDATE_RECORD);
    const int first = append ? 1 : 2;
    if (!append)
        statement.bind(1, id);
    // Runs over all value columns, so MAX_FIELDS must agree with the number of columns in the
    // statements. Missing values become 0 or an empty text, and undeclared columns become null.
    for (int i = 0; i < MAX_FIELDS; ++i) {
        if (i >= m_fields.size()) {
            statement.bindNull(first + i);
        } else if (m_fields[i].type == FieldType::Number) {
            const double value = i < values.size() ? values[i].toDouble() : 0.0;
            // Rounded to single precision before storing: 0.1 goes in as about 0.1000000015, the
            // same value that reading returns.
            statement.bind(first + i, static_cast<double>(toSingle(value)));
        } else {
            statement.bind(first + i, i < values.size() ? values[i].toString() : QString());
        }
    }
    if (const int code = statement.step(); code != SQLITE_DONE)
        return failSqlite(code);
    return true;
}

bool TableStore::writeField(int position, const QVariant& value)
{
    if (!usable() || position < 1 || position > m_fields.size())
        return false;
    if (m_current == 0)
        return fail(DataMessage::Reason::NO_CURRENT_RECORD);
    // The whole record is read and written back because the update statement sets all columns.
    std::optional<QVariantList> record = readRecord(m_current);
    if (!record)
        return false;
    (*record)[position - 1] = value;
    return setValues(m_current, *record, false);
}

bool TableStore::find(int position, const QString& text)
{
    if (!usable() || m_current == 0 || position < 1 || position > m_fields.size()) {
        m_current = 0;
        return false;
    }
    Statement find(m_db, FIND_FROM);
    if (!find.prepared())
        return failSqlite(find.code());
    find.bind(1, m_current);
    find.bind(2, static_cast<long long>(position));
    find.bind(3, text);
    const int code = find.step();
    // With A, B, A under ids 1, 2, 3, searching for A from 2 stops at 3. Repeating the search
    // stays there until skip() moves on. Without a match there is no current record.
    m_current = code == SQLITE_ROW ? find.integer(0) : 0;
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        return failSqlite(code);
    return m_current != 0;
}

// The id is ignored when appending, and the current record stays where it was.
bool TableStore::addRecord(const QVariantList& values) { return setValues(0, values, true); }

bool TableStore::modifyRecord(const QVariantList& values)
{
    if (!usable())
        return false;
    if (m_current == 0)
        return fail(DataMessage::Reason::NO_CURRENT_RECORD);
    std::optional<QVariantList> record = readRecord(m_current);
    if (!record)
        return false;
    // Fields beyond the given values keep what is stored.
    for (qsizetype i = 0; i < values.size() && i < record->size(); ++i)
        (*record)[i] = values[i];
    // Checked before anything is written, so a list that is too long leaves the record as it was.
    if (values.size() > record->size())
        return fail(DataMessage::Reason::TOO_MANY_FIELDS);
    return setValues(m_current, *record, false);
}

int TableStore::deleteMatching(int position, const QString& text)
{
    if (!usable() || position < 1 || position > m_fields.size())
        return 0;
    Statement mark(m_db, MARK_MATCHING);
    mark.bind(1, static_cast<long long>(position));
    mark.bind(2, text);
    if (const int code = mark.step(); code != SQLITE_DONE) {
        failSqlite(code);
        return 0;
    }
    // Counts the rows that matched, including those marked before.
    return sqlite3_changes(m_db);
}

int TableStore::purge()
{
    if (!usable())
        return 0;
    Statement purge(m_db, PURGE_MARKED);
    // The current record may be among those deleted, so the caller has to call goToFirst() before
    // reading on.
    m_current = 0;
    if (const int code = purge.step(); code != SQLITE_DONE) {
        failSqlite(code);
        return 0;
    }
    return sqlite3_changes(m_db);
}

} // namespace cmcheck
