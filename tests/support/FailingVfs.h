// A failing writer for the SQLite store's file layer: an SQLite VFS named "failing" that passes
// everything to the system's VFS but, while `FailingVfs::fullAfter` is 0 or more, lets that many
// more writes through and then answers every write and sync with SQLITE_FULL, as a full disk does.
// Test-only; header-only.
#pragma once

#include <sqlite3.h>

#include <cstring>

namespace testsupport {

// Wraps the system's default SQLite VFS so that a test can make storage fail at a chosen moment.
// Name registers the wrapper and gives the name to open a database with; Open then pairs each
// SQLite file with an inner file of the real VFS, to which the file methods forward. Only Write
// and Sync consult Fail before forwarding. All state is static, so one countdown is shared by
// every file opened through the wrapper, and it stays in force until fullAfter is set again.
struct FailingVfs {
  static inline int fullAfter = -1;  // below 0: never fail
  static inline sqlite3_vfs vfs{};
  static inline sqlite3_vfs* real = nullptr;

  struct File {
    // Must stay the first member: SQLite passes a sqlite3_file pointer, and Inner casts it back to
    // File.
    sqlite3_file base;
    // Allocated by Open, because the real VFS states its file size only at run time; freed by
    // Close, or by Open itself when opening fails.
    sqlite3_file* inner;
  };
  static inline sqlite3_io_methods methods{};

  // Writes and syncs draw on the same count. With fullAfter at 2, two calls pass and bring it to
  // 0, and every later call fails, since 0 is not counted down further.
  static bool Fail() {
    if (fullAfter < 0) return false;
    if (fullAfter == 0) return true;
    --fullAfter;
    return false;
  }
  static sqlite3_file* Inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

  // The inner file is freed whatever its own close returns, and the result is kept first because
  // the methods are reached through that memory.
  static int Close(sqlite3_file* f) {
    sqlite3_file* inner = Inner(f);
    const int rc = inner->pMethods ? inner->pMethods->xClose(inner) : SQLITE_OK;
    sqlite3_free(inner);
    return rc;
  }
  static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
    return Inner(f)->pMethods->xRead(Inner(f), p, n, o);
  }
  static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    if (Fail()) return SQLITE_FULL;
    return Inner(f)->pMethods->xWrite(Inner(f), p, n, o);
  }
  // Not subject to the countdown, so a file can still be shortened while writes fail.
  static int Truncate(sqlite3_file* f, sqlite3_int64 s) { return Inner(f)->pMethods->xTruncate(Inner(f), s); }
  static int Sync(sqlite3_file* f, int flags) {
    if (Fail()) return SQLITE_FULL;
    return Inner(f)->pMethods->xSync(Inner(f), flags);
  }
  static int FileSize(sqlite3_file* f, sqlite3_int64* s) { return Inner(f)->pMethods->xFileSize(Inner(f), s); }
  static int Lock(sqlite3_file* f, int l) { return Inner(f)->pMethods->xLock(Inner(f), l); }
  static int Unlock(sqlite3_file* f, int l) { return Inner(f)->pMethods->xUnlock(Inner(f), l); }
  static int CheckReservedLock(sqlite3_file* f, int* r) { return Inner(f)->pMethods->xCheckReservedLock(Inner(f), r); }
  static int FileControl(sqlite3_file* f, int op, void* a) { return Inner(f)->pMethods->xFileControl(Inner(f), op, a); }
  static int SectorSize(sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); }
  static int DeviceCharacteristics(sqlite3_file* f) { return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f)); }
  // The shared-memory index of the write-ahead log; the log itself is written through Write.
  static int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** p) {
    return Inner(f)->pMethods->xShmMap(Inner(f), page, size, extend, p);
  }
  static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Inner(f)->pMethods->xShmLock(Inner(f), offset, n, flags);
  }
  static void ShmBarrier(sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); }
  static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Inner(f)->pMethods->xShmUnmap(Inner(f), deleteFlag); }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->inner = static_cast<sqlite3_file*>(sqlite3_malloc(real->szOsFile));
    if (!file->inner) return SQLITE_NOMEM;
    // Zeroed so that the methods pointer reads as null if the real open fails before setting it;
    // the check below depends on that.
    std::memset(file->inner, 0, static_cast<std::size_t>(real->szOsFile));
    const int rc = real->xOpen(real, name, file->inner, flags, outFlags);
    if (rc != SQLITE_OK) {
      // SQLite's contract lets a failed open leave methods set, and such a file still needs
      // closing before its memory goes.
      if (file->inner->pMethods) file->inner->pMethods->xClose(file->inner);
      sqlite3_free(file->inner);
      // Null methods tell SQLite that there is nothing to close.
      file->base.pMethods = nullptr;
      return rc;
    }
    file->base.pMethods = &methods;
    return SQLITE_OK;
  }
  // The calls below pass the real VFS instead of the wrapper, because its functions expect their
  // own structure.
  static int Delete(sqlite3_vfs*, const char* n, int s) { return real->xDelete(real, n, s); }
  static int Access(sqlite3_vfs*, const char* n, int f, int* r) { return real->xAccess(real, n, f, r); }
  static int FullPathname(sqlite3_vfs*, const char* n, int size, char* out) {
    return real->xFullPathname(real, n, size, out);
  }
  static int Randomness(sqlite3_vfs*, int n, char* out) { return real->xRandomness(real, n, out); }
  static int Sleep(sqlite3_vfs*, int us) { return real->xSleep(real, us); }
  static int CurrentTime(sqlite3_vfs*, double* t) { return real->xCurrentTime(real, t); }
  static int GetLastError(sqlite3_vfs*, int n, char* s) {
    return real->xGetLastError ? real->xGetLastError(real, n, s) : 0;
  }

  // Registers the VFS once (not as the default); returns its name.
  static const char* Name() {
    // The saved pointer also marks registration as done, so later calls just return the name.
    if (!real) {
      real = sqlite3_vfs_find(nullptr);
      // Version 2 covers the shared-memory methods but not the memory-mapped fetch of version 3.
      methods.iVersion = 2;
      methods.xClose = Close;
      methods.xRead = Read;
      methods.xWrite = Write;
      methods.xTruncate = Truncate;
      methods.xSync = Sync;
      methods.xFileSize = FileSize;
      methods.xLock = Lock;
      methods.xUnlock = Unlock;
      methods.xCheckReservedLock = CheckReservedLock;
      methods.xFileControl = FileControl;
      methods.xSectorSize = SectorSize;
      methods.xDeviceCharacteristics = DeviceCharacteristics;
      methods.xShmMap = ShmMap;
      methods.xShmLock = ShmLock;
      methods.xShmBarrier = ShmBarrier;
      methods.xShmUnmap = ShmUnmap;
      vfs.iVersion = 1;
      // SQLite reserves this many bytes per file before calling Open, so it must be the size of
      // the wrapper's File and not the real one's.
      vfs.szOsFile = static_cast<int>(sizeof(File));
      vfs.mxPathname = real->mxPathname;
      vfs.zName = "failing";
      vfs.xOpen = Open;
      vfs.xDelete = Delete;
      vfs.xAccess = Access;
      vfs.xFullPathname = FullPathname;
      vfs.xRandomness = Randomness;
      vfs.xSleep = Sleep;
      vfs.xCurrentTime = CurrentTime;
      vfs.xGetLastError = GetLastError;
      sqlite3_vfs_register(&vfs, 0);
    }
    return vfs.zName;
  }
};

}  // namespace testsupport
