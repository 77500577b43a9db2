/* Loaded into the program under test with LD_PRELOAD: every call that
 * changes a file or folder below one of the folders named in
 * KILLSTEP_PREFIXES (separated by ':') is a step; at the step numbered
 * KILLSTEP_AT the process kills itself with SIGKILL before the call is made,
 * as a power cut or a kill from outside would stop it. The step is told on
 * the error output first. Without KILLSTEP_AT nothing is stopped. With
 * KILLSTEP_LOG naming a file, every step is appended to it as a line
 * "<number> <call> <path>[ -> <other path>]", so that a run can be walked
 * step by step. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Counts the steps of this process across all the wrappers below. A forked child goes on from its
   own copy of the value, and a newly executed program starts again at zero. */
static int step_count;

/* Makes the path absolute: with dirfd open on /tmp/a, "b" becomes "/tmp/a/b". Symbolic links and
   ".." in the path stay as written. When the path is null or its folder cannot be found, out is
   left empty, which watched() takes as not watched. */
static void resolve(int dirfd, const char* path, char* out, size_t size)
{
    out[0] = '\0';
    if (!path)
        return;
    if (path[0] == '/') {
        snprintf(out, size, "%s", path);
        return;
    }
    char dir[PATH_MAX] = "";
    if (dirfd == AT_FDCWD) {
        if (!getcwd(dir, sizeof dir))
            return;
    } else {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        /* readlink adds no terminator, so one byte is kept free for the one set below. */
        const ssize_t n = readlink(link, dir, sizeof dir - 1);
        if (n <= 0)
            return;
        dir[n] = '\0';
    }
    snprintf(out, size, "%s/%s", dir, path);
}

/* Compares leading characters only, so a prefix ending in '/' takes in just what lies below that
   folder. */
static int watched(const char* full)
{
    const char* prefixes = getenv("KILLSTEP_PREFIXES");
    if (!prefixes || !full[0])
        return 0;
    while (*prefixes) {
        const char* end = strchr(prefixes, ':');
        const size_t length = end ? (size_t)(end - prefixes) : strlen(prefixes);
        /* An empty entry, as in "/a/::/b/", is skipped, since a length of zero would match every
           path. */
        if (length > 0 && strncmp(full, prefixes, length) == 0)
            return 1;
        if (!end)
            break;
        prefixes = end + 1;
    }
    return 0;
}

/* Called by each wrapper before the real call. It returns if the process is to go on, and the
   wrapper then makes the call. Paths outside the prefixes return before the count, so other file
   activity does not shift the numbers. */
static void step(const char* what, int dirfd, const char* path, const char* other)
{
    char full[PATH_MAX * 2];
    resolve(dirfd, path, full, sizeof full);
    if (!watched(full))
        return;
    const char* at = getenv("KILLSTEP_AT");
    /* Gives the value after the addition, so the first step is 1, and threads that arrive together
       get different numbers. */
    const int number = __atomic_add_fetch(&step_count, 1, __ATOMIC_SEQ_CST);
    char line[PATH_MAX * 3];
    const char* log = getenv("KILLSTEP_LOG");
    if (log && log[0]) {
        /* Calling open by name here would enter the wrapper below, and a log inside a watched
           folder would then count as steps itself. */
        static __typeof__(open)* real_log_open;
        if (!real_log_open)
            real_log_open = (__typeof__(open)*)dlsym(RTLD_NEXT, "open");
        /* Opened and closed for each step and written without a buffer, so the lines before a kill
           are already in the file. */
        const int fd = real_log_open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const int n = snprintf(line, sizeof line, "%d %s %s%s%s\n", number, what, full, other ? " -> " : "",
                                   other ? other : "");
            /* snprintf returns the length the full text needs, which can exceed the buffer; the
               write is cut to what the buffer holds. */
            if (n > 0)
                (void)!write(fd, line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
            close(fd);
        }
    }
    /* Tested after logging, so the step that kills is in the log too. A value that is not a number
       reads as 0 and matches no step. */
    if (!at || atoi(at) != number)
        return;
    const int n = snprintf(line, sizeof line, "killstep %d: %s %s%s%s\n", number, what, full, other ? " -> " : "",
                           other ? other : "");
    if (n > 0)
        (void)!write(2, line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
    kill(getpid(), SIGKILL);
}

/* O_RDONLY has no bit of its own, so a plain read gives 0. Opening for writing counts even if
   nothing is written; later writes through the descriptor are not steps. */
static int changes(int flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

/* RTLD_NEXT finds the definition that follows this library's own, normally that of the C library.
   Each wrapper keeps its pointer after the first lookup. */
#define REAL(name) \
    static __typeof__(name)* real_##name; \
    if (!real_##name) \
        real_##name = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

int open(const char* path, int flags, ...)
{
    REAL(open);
    mode_t mode = 0;
    /* The mode argument is there only with these flags, and reading it otherwise is undefined.
       __O_TMPFILE is the single bit; O_TMPFILE also contains O_DIRECTORY and would match a plain
       folder open. */
    if (flags & (O_CREAT | __O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    if (changes(flags))
        step("open", AT_FDCWD, path, NULL);
    return real_open(path, flags, mode);
}

/* A symbol of its own, called by programs built for large files. It is logged as "open", like the
   other variants. */
int open64(const char* path, int flags, ...)
{
    REAL(open64);
    mode_t mode = 0;
    if (flags & (O_CREAT | __O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    if (changes(flags))
        step("open", AT_FDCWD, path, NULL);
    return real_open64(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...)
{
    REAL(openat);
    mode_t mode = 0;
    if (flags & (O_CREAT | __O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    if (changes(flags))
        step("open", dirfd, path, NULL);
    return real_openat(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    REAL(openat64);
    mode_t mode = 0;
    if (flags & (O_CREAT | __O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    if (changes(flags))
        step("open", dirfd, path, NULL);
    return real_openat64(dirfd, path, flags, mode);
}

/* The old path decides whether this is a step; the new one is logged as the caller gave it. */
int rename(const char* from, const char* to)
{
    REAL(rename);
    step("rename", AT_FDCWD, from, to);
    return real_rename(from, to);
}

int renameat(int fromfd, const char* from, int tofd, const char* to)
{
    REAL(renameat);
    step("rename", fromfd, from, to);
    return real_renameat(fromfd, from, tofd, to);
}

int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned int flags)
{
    REAL(renameat2);
    step("rename", fromfd, from, to);
    return real_renameat2(fromfd, from, tofd, to, flags);
}

int unlink(const char* path)
{
    REAL(unlink);
    step("unlink", AT_FDCWD, path, NULL);
    return real_unlink(path);
}

/* Also removes folders when flags hold AT_REMOVEDIR; the log says "unlink" either way. */
int unlinkat(int dirfd, const char* path, int flags)
{
    REAL(unlinkat);
    step("unlink", dirfd, path, NULL);
    return real_unlinkat(dirfd, path, flags);
}

int rmdir(const char* path)
{
    REAL(rmdir);
    step("rmdir", AT_FDCWD, path, NULL);
    return real_rmdir(path);
}

int mkdir(const char* path, mode_t mode)
{
    REAL(mkdir);
    step("mkdir", AT_FDCWD, path, NULL);
    return real_mkdir(path, mode);
}

int mkdirat(int dirfd, const char* path, mode_t mode)
{
    REAL(mkdirat);
    step("mkdir", dirfd, path, NULL);
    return real_mkdirat(dirfd, path, mode);
}

/* The new name is what changes a folder, so it is the path watched, and the log shows it first
   with the existing file after the arrow. */
int link(const char* from, const char* to)
{
    REAL(link);
    step("link", AT_FDCWD, to, from);
    return real_link(from, to);
}

int linkat(int fromfd, const char* from, int tofd, const char* to, int flags)
{
    REAL(linkat);
    step("link", tofd, to, from);
    return real_linkat(fromfd, from, tofd, to, flags);
}
