#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <chrono>
#include <optional>

struct sqlite3;

namespace cmcheck {

// The two kinds of field, by the type codes their descriptors carry.
enum class FieldType : int { Text = 10, Number = 5 };

struct FieldDescriptor {
    QString name;
    FieldType type = FieldType::Text;
    int length = 20; // declared maximum text length; texts are kept whole all the same

    friend bool operator==(const FieldDescriptor&, const FieldDescriptor&) = default;
};

// Why a table file could not be used: the file and the reason, for the operator.
struct TableError {
    QString path;
    QString reason;

    friend bool operator==(const TableError&, const TableError&) = default;
};

// A record table kept in one SQLite file: declared fields in order, records in insertion order.
// Number fields hold their value rounded to a 32-bit float and read back as that float; texts
// are kept whole. Everything between open() and close() is one transaction: close() commits it,
// and a failure (or closing without close()) rolls all of it back, so a file never holds half
// an edit. The first failure sticks: later operations change nothing and report it again.
// SQL is fixed text with bound values only; nothing read from a file or typed shapes a statement.
// Files stay in SQLite's rollback journal mode; WAL is never turned on: data folders may sit on
// network shares, where WAL's shared memory does not work.
class TableStore {
public:
    enum class Access { Read, ReadWrite };
    enum class Creation { Created, AlreadyThere, Failed };

    // How long an operation waits for another program that holds the file, retrying with a
    // growing pause, before it reports the file as in use. Many programs (or one on a slow
    // network share) may each hold it for a moment.
    static constexpr std::chrono::milliseconds DEFAULT_LOCK_WAIT { 30000 };
    // Fields a table can have (the settings table has 11).
    static constexpr int MAX_FIELDS = 16;

    TableStore() = default;
    ~TableStore();
    TableStore(const TableStore&) = delete;
    TableStore& operator=(const TableStore&) = delete;

    // Writes a new table file with these fields and records. The file appears complete or not at
    // all; an existing file (of any content) is never touched: the result is then AlreadyThere.
    [[nodiscard]] static Creation create(const QString& path, const QList<FieldDescriptor>& fields,
        const QList<QVariantList>& records = {}, std::optional<TableError>* error = nullptr);

    // Opens an existing table file that must hold exactly these fields; never creates one.
    // ReadWrite holds the file for writing until close(), so two programs' edits never mix.
    bool open(const QString& path, const QList<FieldDescriptor>& fields, Access access = Access::ReadWrite,
        std::chrono::milliseconds lockWait = DEFAULT_LOCK_WAIT);
    // Commits what was done since open() and closes the file. False (and nothing kept) when any
    // operation since open() failed or the commit did.
    bool close();

    [[nodiscard]] bool isOpen() const { return m_db != nullptr; }
    [[nodiscard]] const std::optional<TableError>& error() const { return m_error; }

    void goToFirst();
    void skip();
    // No current record: past the last one, or the table is empty.
    [[nodiscard]] bool atEnd() const { return m_current == 0; }
    [[nodiscard]] int recordCount();

    // The current record's field at a 1-based position: a QString for text fields, a float for
    // number fields; null at the end or on failure.
    [[nodiscard]] QVariant field(int position);
    // All fields of the current record in order; empty at the end or on failure.
    [[nodiscard]] QVariantList record();
    bool writeField(int position, const QVariant& value);

    // From the current record onward, makes the first record whose text field at position equals
    // text exactly (byte for byte) current; false, and at the end, when there is none.
    bool find(int position, const QString& text);
    // Appends a record; values go to the first fields in order, the others are empty (or 0).
    bool addRecord(const QVariantList& values);
    // Sets the first fields of the current record to values.
    bool modifyRecord(const QVariantList& values);
    // Marks every record whose text field at position equals text; returns how many matched.
    int deleteMatching(int position, const QString& text);
    // Removes the marked records for good; returns how many went. No record is current afterwards.
    int purge();

private:
    bool fail(const QString& reason);
    bool failSqlite(int code);
    [[nodiscard]] bool usable() const { return m_db != nullptr && !m_error; }
    bool checkLayout(const QList<FieldDescriptor>& fields);
    bool setValues(long long id, const QVariantList& values, bool append);
    [[nodiscard]] std::optional<QVariantList> readRecord(long long id);
    [[nodiscard]] std::optional<long long> nextId(long long after);
    void closeDatabase();

    // The wait for a lock that another program holds: when it began, and how long it may last.
    struct LockWait {
        std::chrono::steady_clock::time_point started;
        std::chrono::milliseconds limit { DEFAULT_LOCK_WAIT };
        unsigned jitter = 0; // varies the pauses so that waiting programs do not retry in step
    };
    static int waitForLock(void* wait, int attempt);

    sqlite3* m_db = nullptr;
    LockWait m_lockWait;
    QString m_path;
    QList<FieldDescriptor> m_fields;
    long long m_current = 0;
    std::optional<TableError> m_error;
};

} // namespace cmcheck
