// A slow share for the benchmark: mounts a folder read-write through FUSE and adds a fixed
// delay to every request that a network share would send to its server and wait for (look-up
// and getattr, open, opendir and readdir, read, write, create, rename, unlink, mkdir, fsync...).
// The delay is a sleep in the thread serving the request, and requests are served on many
// threads at once, so concurrent requests overlap as they do on a share: the delay is the
// network's round trip, not a disk's queue. The folder itself should be in the page cache
// (warm on the server's side).
//
//   cmcheck-slowshare [--delay-ms MS] SOURCE MOUNTPOINT [FUSE options, e.g. -f, -o max_threads=N]
//   fusermount3 -u MOUNTPOINT
//
// Closing a file (flush, release) and forgetting inodes are not delayed: the kernel does not
// wait for release, and flush is left unimplemented so that it is not sent at all. The kernel
// keeps names and attributes for a second (FUSE's default entry_timeout and attr_timeout, as a
// CIFS client's actimeo=1). Folders are listed with their entries' attributes (readdirplus, as
// SMB's directory query returns them), so a file listed is opened without a look-up of its own;
// that matters here, because the kernel sends the look-ups of names it has not seen in one
// folder one at a time. On unmount the requests served of each kind, and the most served at
// once, are written to standard error.

#define FUSE_USE_VERSION 35
#define _GNU_SOURCE

#include <fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

enum Request {
    REQ_GETATTR, // look-ups reach the high-level API as getattr
    REQ_OPENDIR,
    REQ_READDIR,
    REQ_OPEN,
    REQ_CREATE,
    REQ_READ,
    REQ_WRITE,
    REQ_FSYNC,
    REQ_OTHER, // mkdir, unlink, rmdir, rename, link, symlink, readlink, chmod, truncate, utimens, statfs...
    REQ_KINDS
};

static const char* const REQUEST_NAMES[REQ_KINDS]
    = { "getattr/lookup", "opendir", "readdir", "open", "create", "read", "write", "fsync", "other" };

static struct {
    char* source; // absolute
    long delayMicroseconds;
    int sourceFd; // the source folder, every path is taken relative to it
    atomic_long served[REQ_KINDS];
    atomic_long inFlight;
    atomic_long mostInFlight;
} share;

// The round trip: one sleep per request, on the thread serving it.
static void roundTrip(enum Request kind)
{
    atomic_fetch_add(&share.served[kind], 1);
    const long now = atomic_fetch_add(&share.inFlight, 1) + 1;
    long most = atomic_load(&share.mostInFlight);
    while (now > most && !atomic_compare_exchange_weak(&share.mostInFlight, &most, now)) { }
    if (share.delayMicroseconds > 0) {
        struct timespec delay = { share.delayMicroseconds / 1000000, (share.delayMicroseconds % 1000000) * 1000 };
        while (nanosleep(&delay, &delay) != 0 && errno == EINTR) { }
    }
    atomic_fetch_sub(&share.inFlight, 1);
}

// FUSE's paths begin with "/"; relative to the source folder, "/" itself is ".".
static const char* relative(const char* path)
{
    while (*path == '/')
        ++path;
    return *path ? path : ".";
}

static int fail(void) { return -errno; }

static void* shareInit(struct fuse_conn_info* conn, struct fuse_config* config)
{
    config->use_ino = 1; // the source's inode numbers, so a folder keeps its identity
    config->nullpath_ok = 0;
    // Let many reads (read-ahead goes as background requests) be in flight at once, as on a share
    // with plenty of credits; the kernel's default of 12 would queue them.
    conn->max_background = 256;
    conn->congestion_threshold = 192;
    return NULL;
}

static void shareDestroy(void* data)
{
    (void)data;
    fprintf(stderr, "slowshare: %ld us per request; served:", share.delayMicroseconds);
    long all = 0;
    for (int i = 0; i < REQ_KINDS; ++i) {
        const long n = atomic_load(&share.served[i]);
        all += n;
        if (n > 0)
            fprintf(stderr, " %s %ld,", REQUEST_NAMES[i], n);
    }
    fprintf(stderr, " in all %ld; at most %ld in flight\n", all, atomic_load(&share.mostInFlight));
}

static int shareGetattr(const char* path, struct stat* info, struct fuse_file_info* file)
{
    roundTrip(REQ_GETATTR);
    const int done = file != NULL ? fstat((int)file->fh, info)
                                  : fstatat(share.sourceFd, relative(path), info, AT_SYMLINK_NOFOLLOW);
    return done == 0 ? 0 : fail();
}

static int shareAccess(const char* path, int mask)
{
    roundTrip(REQ_OTHER);
    return faccessat(share.sourceFd, relative(path), mask, 0) == 0 ? 0 : fail();
}

static int shareReadlink(const char* path, char* buffer, size_t size)
{
    roundTrip(REQ_OTHER);
    const ssize_t length = readlinkat(share.sourceFd, relative(path), buffer, size - 1);
    if (length < 0)
        return fail();
    buffer[length] = '\0';
    return 0;
}

static int shareOpendir(const char* path, struct fuse_file_info* file)
{
    roundTrip(REQ_OPENDIR);
    const int fd = openat(share.sourceFd, relative(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return fail();
    DIR* dir = fdopendir(fd);
    if (dir == NULL) {
        const int error = errno;
        close(fd);
        return -error;
    }
    file->fh = (uint64_t)(uintptr_t)dir;
    return 0;
}

// Entries with offsets (the position after each), so a listing larger than one reply goes on
// where it stopped; with each entry's attributes when the kernel asks for them (readdirplus).
static int shareReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
    struct fuse_file_info* file, enum fuse_readdir_flags flags)
{
    (void)path;
    roundTrip(REQ_READDIR);
    DIR* dir = (DIR*)(uintptr_t)file->fh;
    seekdir(dir, offset);
    const int plus = (flags & FUSE_READDIR_PLUS) != 0;
    for (;;) {
        errno = 0;
        const struct dirent* entry = readdir(dir);
        if (entry == NULL)
            return errno == 0 ? 0 : fail();
        struct stat info;
        memset(&info, 0, sizeof info);
        enum fuse_fill_dir_flags fillFlags = 0;
        if (plus && fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            fillFlags = FUSE_FILL_DIR_PLUS;
        } else {
            info.st_ino = entry->d_ino;
            info.st_mode = (mode_t)DTTOIF(entry->d_type);
        }
        if (fill(buffer, entry->d_name, &info, entry->d_off, fillFlags) != 0)
            return 0;
    }
}

static int shareReleasedir(const char* path, struct fuse_file_info* file)
{
    (void)path;
    closedir((DIR*)(uintptr_t)file->fh);
    return 0;
}

static int shareMkdir(const char* path, mode_t mode)
{
    roundTrip(REQ_OTHER);
    return mkdirat(share.sourceFd, relative(path), mode) == 0 ? 0 : fail();
}

static int shareUnlink(const char* path)
{
    roundTrip(REQ_OTHER);
    return unlinkat(share.sourceFd, relative(path), 0) == 0 ? 0 : fail();
}

static int shareRmdir(const char* path)
{
    roundTrip(REQ_OTHER);
    return unlinkat(share.sourceFd, relative(path), AT_REMOVEDIR) == 0 ? 0 : fail();
}

static int shareSymlink(const char* target, const char* path)
{
    roundTrip(REQ_OTHER);
    return symlinkat(target, share.sourceFd, relative(path)) == 0 ? 0 : fail();
}

static int shareRename(const char* from, const char* to, unsigned int flags)
{
    roundTrip(REQ_OTHER);
    return renameat2(share.sourceFd, relative(from), share.sourceFd, relative(to), flags) == 0 ? 0 : fail();
}

static int shareLink(const char* from, const char* to)
{
    roundTrip(REQ_OTHER);
    return linkat(share.sourceFd, relative(from), share.sourceFd, relative(to), 0) == 0 ? 0 : fail();
}

static int shareChmod(const char* path, mode_t mode, struct fuse_file_info* file)
{
    roundTrip(REQ_OTHER);
    const int done = file != NULL ? fchmod((int)file->fh, mode) : fchmodat(share.sourceFd, relative(path), mode, 0);
    return done == 0 ? 0 : fail();
}

static int shareChown(const char* path, uid_t uid, gid_t gid, struct fuse_file_info* file)
{
    roundTrip(REQ_OTHER);
    const int done = file != NULL ? fchown((int)file->fh, uid, gid)
                                  : fchownat(share.sourceFd, relative(path), uid, gid, AT_SYMLINK_NOFOLLOW);
    return done == 0 ? 0 : fail();
}

static int shareTruncate(const char* path, off_t size, struct fuse_file_info* file)
{
    roundTrip(REQ_OTHER);
    if (file != NULL)
        return ftruncate((int)file->fh, size) == 0 ? 0 : fail();
    const int fd = openat(share.sourceFd, relative(path), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return fail();
    const int done = ftruncate(fd, size);
    const int error = errno;
    close(fd);
    return done == 0 ? 0 : -error;
}

static int shareUtimens(const char* path, const struct timespec times[2], struct fuse_file_info* file)
{
    roundTrip(REQ_OTHER);
    const int done = file != NULL ? futimens((int)file->fh, times)
                                  : utimensat(share.sourceFd, relative(path), times, AT_SYMLINK_NOFOLLOW);
    return done == 0 ? 0 : fail();
}

static int shareOpen(const char* path, struct fuse_file_info* file)
{
    roundTrip(REQ_OPEN);
    const int fd = openat(share.sourceFd, relative(path), (file->flags & ~O_NOFOLLOW) | O_CLOEXEC);
    if (fd < 0)
        return fail();
    file->fh = (uint64_t)fd;
    return 0;
}

static int shareCreate(const char* path, mode_t mode, struct fuse_file_info* file)
{
    roundTrip(REQ_CREATE);
    const int fd = openat(share.sourceFd, relative(path), file->flags | O_CREAT | O_CLOEXEC, mode);
    if (fd < 0)
        return fail();
    file->fh = (uint64_t)fd;
    return 0;
}

static int shareRead(const char* path, char* buffer, size_t size, off_t offset, struct fuse_file_info* file)
{
    (void)path;
    roundTrip(REQ_READ);
    const ssize_t length = pread((int)file->fh, buffer, size, offset);
    return length >= 0 ? (int)length : fail();
}

static int shareWrite(
    const char* path, const char* buffer, size_t size, off_t offset, struct fuse_file_info* file)
{
    (void)path;
    roundTrip(REQ_WRITE);
    const ssize_t length = pwrite((int)file->fh, buffer, size, offset);
    return length >= 0 ? (int)length : fail();
}

static int shareStatfs(const char* path, struct statvfs* info)
{
    (void)path;
    roundTrip(REQ_OTHER);
    return fstatvfs(share.sourceFd, info) == 0 ? 0 : fail();
}

static int shareRelease(const char* path, struct fuse_file_info* file)
{
    (void)path;
    close((int)file->fh);
    return 0;
}

static int shareFsync(const char* path, int dataOnly, struct fuse_file_info* file)
{
    (void)path;
    roundTrip(REQ_FSYNC);
    const int done = dataOnly ? fdatasync((int)file->fh) : fsync((int)file->fh);
    return done == 0 ? 0 : fail();
}

static int shareFallocate(const char* path, int mode, off_t offset, off_t length, struct fuse_file_info* file)
{
    (void)path;
    roundTrip(REQ_OTHER);
    return fallocate((int)file->fh, mode, offset, length) == 0 ? 0 : fail();
}

static const struct fuse_operations SHARE_OPERATIONS = {
    .getattr = shareGetattr,
    .readlink = shareReadlink,
    .mkdir = shareMkdir,
    .unlink = shareUnlink,
    .rmdir = shareRmdir,
    .symlink = shareSymlink,
    .rename = shareRename,
    .link = shareLink,
    .chmod = shareChmod,
    .chown = shareChown,
    .truncate = shareTruncate,
    .open = shareOpen,
    .read = shareRead,
    .write = shareWrite,
    .statfs = shareStatfs,
    .release = shareRelease,
    .fsync = shareFsync,
    .opendir = shareOpendir,
    .readdir = shareReaddir,
    .releasedir = shareReleasedir,
    .init = shareInit,
    .destroy = shareDestroy,
    .access = shareAccess,
    .create = shareCreate,
    .utimens = shareUtimens,
    .fallocate = shareFallocate,
};

static void usage(void)
{
    fprintf(stderr,
        "usage: cmcheck-slowshare [--delay-ms MS] SOURCE MOUNTPOINT [FUSE options]\n"
        "  --delay-ms MS   added to every request the kernel waits for (default 2; fractions allowed)\n"
        "  -f              stay in the foreground; -o max_threads=N (default 256) threads serving requests\n");
}

int main(int argc, char* argv[])
{
    double delayMs = 2.0;
    struct fuse_args args = FUSE_ARGS_INIT(0, NULL);
    fuse_opt_add_arg(&args, argv[0]);
    int positional = 0;
    int threadsGiven = 0;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--delay-ms") == 0 && i + 1 < argc) {
            char* end = NULL;
            delayMs = strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || delayMs < 0) {
                usage();
                return 2;
            }
        } else if (strcmp(argv[i], "-h") == 0 || strcmp(argv[i], "--help") == 0) {
            usage();
            return 0;
        } else if (argv[i][0] != '-' && positional == 0) {
            share.source = realpath(argv[i], NULL);
            if (share.source == NULL) {
                perror(argv[i]);
                return 1;
            }
            ++positional;
        } else {
            if (argv[i][0] != '-')
                ++positional;
            if (strstr(argv[i], "max_threads=") != NULL
                || (i > 1 && strcmp(argv[i - 1], "-o") == 0 && strstr(argv[i], "max_threads") != NULL))
                threadsGiven = 1;
            fuse_opt_add_arg(&args, argv[i]);
        }
    }
    if (positional != 2) {
        usage();
        return 2;
    }
    share.delayMicroseconds = (long)(delayMs * 1000.0 + 0.5);
    share.sourceFd = open(share.source, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (share.sourceFd < 0) {
        perror(share.source);
        return 1;
    }
    // Enough threads that the share, not the number of threads, is what requests wait for.
    if (!threadsGiven)
        fuse_opt_add_arg(&args, "-omax_threads=256,max_idle_threads=256");
    // Other users (the bench may run the scan as another user) and the source's permissions.
    if (getuid() == 0)
        fuse_opt_add_arg(&args, "-oallow_other,default_permissions");
    fuse_opt_add_arg(&args, "-ofsname=slowshare,subtype=slowshare");
    const int status = fuse_main(args.argc, args.argv, &SHARE_OPERATIONS, NULL);
    fuse_opt_free_args(&args);
    return status;
}
