/*
 * Slips a wrapper between SQLite and its default file layer, so that one process-wide switch
 * decides whether writes reach the disk. Installing copies the default layer's record and replaces
 * its open call; each file opened through it then carries a method table that hands calls on to
 * the default layer's own file object. The write call first looks at the switch and, while it is
 * on, counts the attempt and refuses it. The switch is read at each write, so it also acts on
 * files that are already open, but installing has to come before the database is opened.
 */
#pragma once

// A SQLite file layer over the default one whose writes can be made to fail
// with SQLITE_FULL, as on a full disk, while reads go on working. Installed
// as the default layer: files opened after install() use it.

#include <sqlite3.h>

#include <atomic>

namespace brimvale::test {

class FullDiskVfs {
public:
    /// Makes the layer the default one (once per process).
    static void install() {
        // A second pass would find this layer as the default and store it as the real one, and
        // open would then call itself without end.
        static bool installed = false;
        if (installed)
            return;
        installed = true;
        real() = sqlite3_vfs_find(nullptr);
        // A copy keeps the default layer's other callbacks, such as deleting files and resolving
        // paths, so only opening differs.
        static sqlite3_vfs vfs = *real();
        vfs.zName = "brimvale-full-disk";
        // SQLite allocates this many bytes per open file: the wrapper first, then room for the
        // default layer's own file object.
        vfs.szOsFile = int(sizeof(File)) + real()->szOsFile;
        vfs.xOpen = &open;
        vfs.pNext = nullptr;
        sqlite3_vfs_register(&vfs, 1);
    }

    /// From now on every write fails (true) or works again (false).
    static void setFull(bool full) { flag().store(full); }
    [[nodiscard]] static bool isFull() { return flag().load(); }
    /// Writes refused since start.
    [[nodiscard]] static int refusedWrites() { return refused().load(); }

private:
    // SQLite passes a pointer to base, which must stay the first member for the casts back to File
    // to hold.
    struct File {
        sqlite3_file base;
        sqlite3_file *inner;
    };

    static sqlite3_vfs *&real() {
        static sqlite3_vfs *vfs = nullptr;
        return vfs;
    }
    static std::atomic<bool> &flag() {
        static std::atomic<bool> full{false};
        return full;
    }
    static std::atomic<int> &refused() {
        static std::atomic<int> count{0};
        return count;
    }
    static sqlite3_file *inner(sqlite3_file *file) { return reinterpret_cast<File *>(file)->inner; }

    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags) {
        auto *wrapper = reinterpret_cast<File *>(file);
        wrapper->inner = reinterpret_cast<sqlite3_file *>(wrapper + 1);
        // SQLite calls xClose after a failed open only if pMethods is set, so it stays null unless
        // the inner open sets its own.
        wrapper->base.pMethods = nullptr;
        const int rc = real()->xOpen(real(), name, wrapper->inner, flags, outFlags);
        if (wrapper->inner->pMethods)
            wrapper->base.pMethods = methods(wrapper->inner->pMethods->iVersion);
        return rc;
    }

    static const sqlite3_io_methods *methods(int version) {
        static sqlite3_io_methods table = [] {
            sqlite3_io_methods m{};
            m.xClose = [](sqlite3_file *f) { return inner(f)->pMethods->xClose(inner(f)); };
            m.xRead = [](sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset) {
                return inner(f)->pMethods->xRead(inner(f), buffer, amount, offset);
            };
            m.xWrite = [](sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset) {
                // Only xWrite checks the switch; truncating, syncing and locking still go through.
                if (flag().load()) {
                    ++refused();
                    return SQLITE_FULL;
                }
                return inner(f)->pMethods->xWrite(inner(f), buffer, amount, offset);
            };
            m.xTruncate = [](sqlite3_file *f, sqlite3_int64 size) { return inner(f)->pMethods->xTruncate(inner(f), size); };
            m.xSync = [](sqlite3_file *f, int flags) { return inner(f)->pMethods->xSync(inner(f), flags); };
            m.xFileSize = [](sqlite3_file *f, sqlite3_int64 *size) { return inner(f)->pMethods->xFileSize(inner(f), size); };
            m.xLock = [](sqlite3_file *f, int lock) { return inner(f)->pMethods->xLock(inner(f), lock); };
            m.xUnlock = [](sqlite3_file *f, int lock) { return inner(f)->pMethods->xUnlock(inner(f), lock); };
            m.xCheckReservedLock = [](sqlite3_file *f, int *out) {
                return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
            };
            m.xFileControl = [](sqlite3_file *f, int op, void *arg) {
                return inner(f)->pMethods->xFileControl(inner(f), op, arg);
            };
            m.xSectorSize = [](sqlite3_file *f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
            m.xDeviceCharacteristics = [](sqlite3_file *f) {
                return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
            };
            m.xShmMap = [](sqlite3_file *f, int region, int size, int extend, void volatile **out) {
                return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, out);
            };
            m.xShmLock = [](sqlite3_file *f, int offset, int n, int flags) {
                return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
            };
            m.xShmBarrier = [](sqlite3_file *f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
            m.xShmUnmap = [](sqlite3_file *f, int deleteFlag) { return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag); };
            m.xFetch = [](sqlite3_file *f, sqlite3_int64 offset, int amount, void **out) {
                return inner(f)->pMethods->xFetch(inner(f), offset, amount, out);
            };
            m.xUnfetch = [](sqlite3_file *f, sqlite3_int64 offset, void *page) {
                return inner(f)->pMethods->xUnfetch(inner(f), offset, page);
            };
            return m;
        }();
        // The layer offers what the file below offers, and no more.
        static sqlite3_io_methods v1 = table, v2 = table, v3 = table;
        v1.iVersion = 1;
        v2.iVersion = 2;
        v3.iVersion = 3;
        // SQLite calls the shared-memory methods only from version 2 and xFetch only from version
        // 3. An inner version of 2 gets v2, so its missing xFetch is never called; a version above
        // 3 is offered as 3.
        return version >= 3 ? &v3 : version == 2 ? &v2 : &v1;
    }
};

} // namespace brimvale::test
