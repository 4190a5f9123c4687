#include "collectfiles.h"

#include "naturalorder.h"
#include "threadusage.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>

namespace cmcheck {

QString folderPathWithSeparator(const QString& folder)
{
    const QChar separator = QDir::separator();
    const QString given = QDir::toNativeSeparators(folder);
    // A Windows network path begins with two separators that belong together (the root alone
    // is one separator, not the start of one).
    const bool networkPath = separator == u'\\' && given.startsWith(QStringLiteral("\\\\"));
    const QString native = given + separator;
    QString path = networkPath ? QString(2, separator) : QString();
    path.reserve(native.size());
    for (qsizetype i = path.size(); i < native.size(); ++i) {
        if (native[i] != separator || !path.endsWith(separator))
            path += native[i];
    }
    return path;
}

ListedFolder listFolder(const std::filesystem::path& folder)
{
    ListedFolder listed;
    FolderListing listing(folder);
    if (!listing.isOpen()) {
        listed.openError = listing.error();
        return listed;
    }
    listed.opened = true;
    listed.identity = listing.identity();
    if (!listing.read(listed.entries))
        listed.readError = listing.error();
    return listed;
}

namespace {

    struct NamedEntry {
        QString name; // as shown
        NativeName native;
    };

    struct FolderJob;
    using FolderJobPointer = std::shared_ptr<FolderJob>;

    // A folder due to be walked, and once listed (by the walk or ahead of it) its files and
    // subfolders in natural order.
    struct FolderJob {
        enum class State { Waiting, Listing, Listed };

        QString shown; // as the list shows it, ending with the separator
        std::filesystem::path native;
        State state = State::Waiting;
        bool listedAhead = false;
        bool childrenQueued = false; // handed to the listing threads
        ListedFolder listed; // its entries moved into files and children
        std::vector<NamedEntry> files;
        std::vector<FolderJobPointer> children; // in walk order
    };

    // Lists the folder and sorts what the walk keeps of it (no hidden entries, none whose name
    // begins with "."): natural order of the names shown, names that show alike by their bytes.
    void list(FolderJob& job, const ListFolderFunction& listWith)
    {
        job.listed = listWith ? listWith(job.native) : listFolder(job.native);
        std::vector<NamedEntry> folders;
        for (FolderEntry& entry : job.listed.entries) {
            if (entry.hidden || entry.name.empty() || entry.name.front() == '.')
                continue;
            (entry.kind == FolderEntry::Kind::Folder ? folders : job.files)
                .push_back({ displayName(entry.name), std::move(entry.name) });
        }
        job.listed.entries = {};
        const auto naturally = [](const NamedEntry& a, const NamedEntry& b) {
            // One three-way comparison, not two naturalLess calls, per pair.
            const int order = naturalCompare(a.name, b.name);
            return order != 0 ? order < 0 : a.native < b.native;
        };
        std::sort(job.files.begin(), job.files.end(), naturally);
        std::sort(folders.begin(), folders.end(), naturally);
        const QChar separator = QDir::separator();
        job.children.reserve(folders.size());
        for (const NamedEntry& folder : folders) {
            auto child = std::make_shared<FolderJob>();
            child->shown = job.shown + folder.name + separator;
            child->native = job.native / folder.native;
            job.children.push_back(std::move(child));
        }
    }

    // Folders listed ahead and not yet walked, per listing thread: enough that folders due later
    // (listed while the threads had nothing nearer to list) do not hold back those due next; a
    // folder listed is its names, far less than its files' rows.
    constexpr int LISTED_AHEAD_PER_THREAD = 64;

    struct IdentityHash {
        std::size_t operator()(const FolderIdentity& id) const noexcept
        {
            return std::hash<std::uint64_t> {}((id.file ^ id.fileHigh) * 31 + id.device);
        }
    };

    // A listing that waited this long (not counting pre-emption) waited for the disk or the
    // network; a few such, half the listings or more, are worth listing ahead for. One alone is
    // not, nor a few among many: a local listing now and then waits as long for a lock while the
    // probing threads allocate and fault pages in, and sixteen threads listing a warm local tree
    // ahead cost more in wake-ups than they save.
    constexpr std::chrono::microseconds LISTING_WAIT_WORTH_HIDING { 200 };
    constexpr int WAITING_LISTINGS_TO_LIST_AHEAD = 3;
    // Where blocking cannot be told from pre-emption (Windows, whose CPU time counts by the
    // 15.6 ms tick), wall less CPU time stands for it, and only a longer wait counts: a share's
    // listing is two round trips or more, a local one well under a millisecond.
    constexpr std::chrono::milliseconds LISTING_WAIT_BY_WALL { 2 };
    // How often the walk, waiting for a folder listed ahead, looks whether it was stopped.
    constexpr std::chrono::milliseconds STOP_POLL { 20 };

    // The folders listed ahead of the walk: shared between the walk and the listing threads.
    // The threads take the folder pushed last, so the tree is listed ahead depth first, about
    // in the order the walk needs it.
    struct Lookahead {
        std::mutex mutex;
        // A folder to list, or room to list one, or the end (the listing threads wait on it); a
        // folder listed (the walk waits on it). Each wakes only those that wait for it, so a tree
        // of small folders does not wake every listing thread per folder. Plain condition
        // variables, waited on without the stop token: libstdc++'s stop callbacks, registered by
        // such a wait, can miss a wake-up with MinGW's threads (a listing thread hung, the walk
        // joining it, under Wine).
        std::condition_variable workReady;
        std::condition_variable listed;
        std::vector<FolderJobPointer> toList; // the one due next last, as the walk's stack
        // The folders whose subfolders were handed on: a folder reached again (through a link)
        // is listed ahead but not gone into, so a link loop ends here too.
        std::unordered_set<FolderIdentity, IdentityHash> goneInto;
        int listedAhead = 0; // listed (or being listed) ahead and not yet walked
        int mostAhead = 0;
        bool over = false;

        // Hands the folder's subfolders to the listing threads, the first due last (the lock held),
        // waking one for each.
        void queueChildren(FolderJob& job)
        {
            job.childrenQueued = true;
            toList.insert(toList.end(), job.children.rbegin(), job.children.rend());
            for (std::size_t i = 0; i < job.children.size() && i < LISTING_THREADS; ++i)
                workReady.notify_one();
        }
    };

    // Ends the listing threads when the walk ends, however it ends.
    class ListingThreads {
    public:
        explicit ListingThreads(Lookahead& lookahead)
            : m_lookahead(lookahead)
        {
        }
        ~ListingThreads()
        {
            {
                const std::lock_guard lock(m_lookahead.mutex);
                m_lookahead.over = true;
            }
            m_lookahead.workReady.notify_all();
            m_threads.clear(); // joins them
        }
        ListingThreads(const ListingThreads&) = delete;
        ListingThreads& operator=(const ListingThreads&) = delete;

        [[nodiscard]] bool started() const { return !m_threads.empty(); }
        void start(int count, const std::function<void()>& work)
        {
            for (int i = 0; i < count; ++i) {
                try {
                    m_threads.emplace_back(work);
                } catch (const std::system_error&) {
                    return; // fewer listing ahead, or none: the walk lists the rest itself
                }
            }
        }

    private:
        Lookahead& m_lookahead;
        std::vector<std::jthread> m_threads;
    };

} // namespace

std::vector<Unreadable> walkFolder(const QString& folder, const FolderEnteredFunction& folderEntered,
    const FilesListedFunction& filesListed, std::stop_token stop, const WalkOptions& options)
{
    std::vector<Unreadable> unreadable;
    qsizetype found = 0;
    std::unordered_set<FolderIdentity, IdentityHash> walked; // so a link loop ends
    std::vector<FolderJobPointer> pending;
    pending.push_back(std::make_shared<FolderJob>());
    pending.back()->shown = folderPathWithSeparator(folder);
    pending.back()->native = QFileInfo(folder).filesystemFilePath();
    std::vector<FoundFile> files;

    Lookahead lookahead;
    lookahead.mostAhead = LISTED_AHEAD_PER_THREAD * std::max(0, options.listingThreads);
    // Lists the folders due next while the walk goes on, never more than mostAhead unwalked.
    const auto listAhead = [&] {
        std::unique_lock lock(lookahead.mutex);
        for (;;) {
            // A stop ends the walk, whose end (over) wakes this thread.
            lookahead.workReady.wait(lock, [&] {
                return lookahead.over || stop.stop_requested()
                    || (!lookahead.toList.empty() && lookahead.listedAhead < lookahead.mostAhead);
            });
            if (lookahead.over || stop.stop_requested())
                return;
            const FolderJobPointer job = std::move(lookahead.toList.back());
            lookahead.toList.pop_back();
            if (job->state != FolderJob::State::Waiting)
                continue; // the walk got to it first
            job->state = FolderJob::State::Listing;
            job->listedAhead = true;
            ++lookahead.listedAhead;
            lock.unlock();
            list(*job, options.list);
            lock.lock();
            job->state = FolderJob::State::Listed;
            if (job->listed.opened && lookahead.goneInto.insert(job->listed.identity).second)
                lookahead.queueChildren(*job);
            lookahead.listed.notify_one();
        }
    };
    ListingThreads listers(lookahead);
    int waitingListings = 0;
    int measuredListings = 0;
    const ThreadUsageMeter meter; // of the walk's own thread
    // Reading the thread's usage costs three system calls, as much as a small folder's listing:
    // it is read only once a listing has taken long enough to have waited. A quick listing
    // cannot have, whatever the usage says.
    bool listingsSlow = false;

    while (!pending.empty() && !stop.stop_requested()) {
        const FolderJobPointer current = std::move(pending.back());
        pending.pop_back();
        {
            std::unique_lock lock(lookahead.mutex);
            if (current->state == FolderJob::State::Waiting) {
                current->state = FolderJob::State::Listing;
                lock.unlock();
                const bool measure = !listers.started() && options.listingThreads > 0;
                const bool readUsage = measure && listingsSlow;
                const auto start = std::chrono::steady_clock::now();
                const ThreadUsage before = readUsage ? meter.read() : ThreadUsage {};
                list(*current, options.list);
                if (measure) {
                    const auto wall = std::chrono::steady_clock::now() - start;
                    listingsSlow = wall >= LISTING_WAIT_WORTH_HIDING;
                    bool waited = false;
                    if (readUsage && listingsSlow) {
                        const ThreadUsage after = meter.read();
                        const std::optional<std::chrono::nanoseconds> blocked
                            = blockedBetween(before, after, wall);
                        waited = blocked ? *blocked >= LISTING_WAIT_WORTH_HIDING
                                         : wall - (after.cpu - before.cpu) >= LISTING_WAIT_BY_WALL;
                    }
                    ++measuredListings;
                    waitingListings += waited ? 1 : 0;
                    if (waited && waitingListings >= WAITING_LISTINGS_TO_LIST_AHEAD
                        && 2 * waitingListings >= measuredListings) {
                        lock.lock();
                        lookahead.toList = pending;
                        lock.unlock();
                        listers.start(options.listingThreads, listAhead);
                    }
                }
                lock.lock();
                current->state = FolderJob::State::Listed;
            } else {
                while (current->state != FolderJob::State::Listed && !stop.stop_requested())
                    lookahead.listed.wait_for(lock, STOP_POLL);
                if (current->state != FolderJob::State::Listed)
                    break; // stopped while it was being listed ahead
            }
            if (current->listedAhead) {
                --lookahead.listedAhead;
                lookahead.workReady.notify_one(); // room to list one more
            }
        }
        const ListedFolder& listed = current->listed;
        if (!listed.opened) {
            unreadable.push_back({ current->shown, listed.openError });
            continue;
        }
        if (!walked.insert(listed.identity).second)
            continue;
        // The walk goes into this folder: its subfolders are due next.
        if (listers.started() && !current->childrenQueued) {
            {
                const std::lock_guard lock(lookahead.mutex);
                lookahead.goneInto.insert(listed.identity);
                lookahead.queueChildren(*current);
            }
        }
        if (folderEntered)
            folderEntered(found);
        if (stop.stop_requested())
            break;
        if (listed.readError)
            unreadable.push_back({ current->shown, listed.readError });

        files.clear();
        files.reserve(current->files.size());
        // Each file's path from one text: appending a name to the folder's path would copy the
        // folder's parsed components first, a dozen allocations a file in a deep tree.
        NativeName prefix = (current->native / NativeName()).native();
        const std::size_t prefixSize = prefix.size();
        const auto openFolder = current->files.empty() ? nullptr : std::make_shared<FileFolder>(prefix);
        for (NamedEntry& file : current->files) {
            prefix.resize(prefixSize);
            prefix += file.native;
            files.push_back({ current->shown, std::move(file.name), prefix, openFolder, prefixSize });
        }
        found += static_cast<qsizetype>(files.size());
        if (!files.empty() && filesListed)
            filesListed(files);

        pending.insert(pending.end(), current->children.rbegin(), current->children.rend());
    }
    return unreadable;
}

std::vector<FoundFile> collectFiles(const QString& folder, const FolderEnteredFunction& folderEntered,
    std::stop_token stop, std::vector<Unreadable>* unreadable)
{
    std::vector<FoundFile> all;
    std::vector<Unreadable> failed = walkFolder(
        folder, folderEntered,
        [&all](std::vector<FoundFile>& files) {
            std::move(files.begin(), files.end(), std::back_inserter(all));
        },
        std::move(stop));
    // Replaces whatever the caller's vector held, also when nothing failed.
    if (unreadable != nullptr)
        *unreadable = std::move(failed);
    return all;
}

} // namespace cmcheck
