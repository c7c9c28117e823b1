// Storage that fails under the service: a full disk, a file that refuses writes, an I/O error
// and a database locked by another process. The request is refused with 503, nothing
// acknowledged is lost, and the service works again once the fault clears.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <string>
#include <vector>

#include "common/temp_dir.hpp"
#include "server/backend_service.hpp"

namespace lanehold {

namespace server {
namespace {

using nlohmann::json;

// A VFS over the default one whose writes fail with a chosen code while armed. Registered as
// the default while it lives, so the service's connections open through it.
class FailingWrites {
 public:
  // Builds a table of file methods that pass each call on to the real file, with the failure check
  // added to write, truncate and sync. Those three return the armed code without touching the
  // file; reads, locks and shared memory go on as usual, so stored data stays readable during a
  // fault.
  FailingWrites() {
    real_ = sqlite3_vfs_find(nullptr);
    // Starting from a copy keeps the default VFS's other entries, such as delete and full path
    // name, so that only opening has to be replaced.
    vfs_ = *real_;
    vfs_.zName = "lanehold-failing-writes";
    // SQLite allocates this many bytes for each open file. The block holds our File header
    // followed directly by the real VFS's own file object, so both sizes have to be counted.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &Open;
    // The version tells SQLite which methods it may call: 2 adds the shared-memory ones that
    // write-ahead logging uses, 3 adds xFetch and xUnfetch.
    methods_.iVersion = 3;
    methods_.xClose = [](sqlite3_file* f) {
      const int rc = Real(f)->pMethods->xClose(Real(f));
      return rc;
    };
    methods_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
      return Real(f)->pMethods->xRead(Real(f), p, n, o);
    };
    methods_.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
      if (const int code = Owner(f).failure_) return code;
      return Real(f)->pMethods->xWrite(Real(f), p, n, o);
    };
    methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
      if (const int code = Owner(f).failure_) return code;
      return Real(f)->pMethods->xTruncate(Real(f), size);
    };
    methods_.xSync = [](sqlite3_file* f, int flags) {
      if (const int code = Owner(f).failure_) return code;
      return Real(f)->pMethods->xSync(Real(f), flags);
    };
    methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
      return Real(f)->pMethods->xFileSize(Real(f), size);
    };
    methods_.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
    methods_.xUnlock = [](sqlite3_file* f, int l) {
      return Real(f)->pMethods->xUnlock(Real(f), l);
    };
    methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    };
    methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    };
    methods_.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
      return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    };
    methods_.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** p) {
      return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, p);
    };
    methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    };
    methods_.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
    methods_.xShmUnmap = [](sqlite3_file* f, int remove) {
      return Real(f)->pMethods->xShmUnmap(Real(f), remove);
    };
    methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
      return Real(f)->pMethods->xFetch(Real(f), o, n, p);
    };
    methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
      return Real(f)->pMethods->xUnfetch(Real(f), o, p);
    };
    // The 1 makes this the default VFS. A connection picks its VFS when it opens, so those opened
    // earlier are not affected.
    sqlite3_vfs_register(&vfs_, 1);
  }
  // Connections opened through this VFS still point into this object, so they must be closed
  // before it goes away.
  ~FailingWrites() { sqlite3_vfs_unregister(&vfs_); }
  // SQLite holds the address of vfs_, and pAppData points back at this object; a copy would still
  // refer to the original.
  FailingWrites(const FailingWrites&) = delete;
  FailingWrites& operator=(const FailingWrites&) = delete;

  // SQLITE_OK lets writes through again.
  void Fail(int code) { failure_ = code; }

 private:
  // The base has to be the first member, because SQLite passes a sqlite3_file pointer that is cast
  // to File and back.
  struct File {
    sqlite3_file base;
    FailingWrites* owner;
  };
  // Adding 1 to a File pointer steps over the whole header, to where the real file object begins
  // in the same allocation.
  static sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(f) + 1);
  }
  static FailingWrites& Owner(sqlite3_file* f) { return *reinterpret_cast<File*>(f)->owner; }

  // Opens the real file in the space behind the header and puts our methods in front of it. The
  // owner is recorded per file because the method table holds plain functions, which can reach the
  // armed code only through the file they are given.
  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags,
                  int* outFlags) {
    auto& self = *static_cast<FailingWrites*>(vfs->pAppData);
    auto* file = reinterpret_cast<File*>(f);
    // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the real
    // open has succeeded.
    file->base.pMethods = nullptr;
    file->owner = &self;
    const int rc = self.real_->xOpen(self.real_, name, Real(f), flags, outFlags);
    if (rc == SQLITE_OK) file->base.pMethods = &self.methods_;
    return rc;
  }

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  // Atomic, so that a test can arm or clear the fault while another thread is doing file I/O.
  std::atomic<int> failure_{SQLITE_OK};
};

constexpr int64_t kStart = 1'800'000'000'000;

class StorageFaultFiles : public ::testing::Test {
 protected:
  // Each call makes a new service on the same file, so data written by one can be read by the
  // next. The timeout bounds how long a call waits for a lock held elsewhere.
  std::unique_ptr<BackendService> Open(
      std::chrono::milliseconds busyTimeout = std::chrono::milliseconds(5000)) {
    BackendServiceOptions options;
    options.databasePath = path_;
    options.databaseBusyTimeout = busyTimeout;
    options.nowUnixMillis = [] { return kStart; };
    return std::make_unique<BackendService>(std::move(options));
  }

  // Hands the request straight to the service, with no network between. An empty ticket leaves out
  // the authorization header, as login needs.
  static ServiceResponse Send(BackendService& service, const std::string& method,
                              const std::string& path, const std::string& body,
                              const std::string& ticket = "") {
    ServiceRequest r{method, path, {}, {}, body, "10.2.0.1"};
    if (!ticket.empty()) r.headers["authorization"] = "Bearer " + ticket;
    return service.Handle(r);
  }

  // The custom id is fixed and creation is allowed, so the first call makes the account and later
  // ones, even from another service on the same file, reach the same player.
  static std::string Login(BackendService& service) {
    auto r =
        Send(service, "POST", "/v1/login", R"({"customId":"faulty-0001","createAccount":true})");
    EXPECT_EQ(r.status, 200) << r.body;
    return json::parse(r.body).value("sessionTicket", "");
  }

  // Writes one key without an expected version, so it cannot be refused for a conflict. Each
  // acknowledged save raises the record's version by one, which the tests use to count them.
  static ServiceResponse Save(BackendService& service, const std::string& ticket,
                              const std::string& key) {
    return Send(service, "POST", "/v1/player/data",
                json{{"data", {{key, "value of " + key}}}}.dump(), ticket);
  }

  static void ExpectUnavailable(const ServiceResponse& r) {
    EXPECT_EQ(r.status, 503) << r.body;
    const json body = json::parse(r.body, nullptr, false);
    EXPECT_EQ(body.value("error", ""), "storage_unavailable") << r.body;
    EXPECT_FALSE(r.headers.count("Retry-After") == 0) << "no Retry-After";
  }

  // What a fresh service reads back from the file.
  json Stored() {
    // Logging in stores a ticket, so any fault or lock must be cleared before this runs. It does
    // not change the player data version that callers compare.
    auto service = Open();
    const std::string ticket = Login(*service);
    return json::parse(Send(*service, "GET", "/v1/player/data", "", ticket).body);
  }

  // Must be declared before path_, whose initializer uses it.
  lanehold::test::TempDir dir_{"lanehold-storage"};
  std::filesystem::path path_ = dir_ / "backend.sqlite";
};

TEST_F(StorageFaultFiles, AFailingDiskRefusesWritesWith503AndLosesNothingAcknowledged) {
  struct Fault {
    int code;
    const char* what;
  };
  const std::vector<Fault> faults = {
      {SQLITE_FULL, "disk full"},
      {SQLITE_READONLY, "read-only file"},
      {SQLITE_IOERR_WRITE, "write error"},
  };
  // Declared before the services so that it is already the default when they open their files, and
  // is destroyed after them.
  FailingWrites disk;
  int acknowledged = 0;
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.what);
    auto service = Open();
    const std::string ticket = Login(*service);
    ASSERT_EQ(Save(*service, ticket, std::string("before ") + fault.what).status, 200);
    ++acknowledged;

    disk.Fail(fault.code);
    testing::internal::CaptureStderr();
    ExpectUnavailable(Save(*service, ticket, std::string("during ") + fault.what));
    // The account exists and no creation is asked for, yet this login must fail too, because it
    // has to store a new ticket.
    ExpectUnavailable(Send(*service, "POST", "/v1/login", R"({"customId":"faulty-0001"})"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("storage unavailable"), std::string::npos) << log;
    // What is stored can still be read.
    EXPECT_EQ(Send(*service, "GET", "/v1/player/data", "", ticket).status, 200);

    // The fault is lifted under the same running service: the next save has to work without
    // reopening anything.
    disk.Fail(SQLITE_OK);
    ASSERT_EQ(Save(*service, ticket, std::string("after ") + fault.what).status, 200);
    ++acknowledged;
  }
  const json stored = Stored();
  // Three faults with two acknowledged saves each make version 6. A refused save that had still
  // been stored would push it higher.
  EXPECT_EQ(stored["version"], acknowledged);
  for (const auto& fault : faults) {
    EXPECT_TRUE(stored["data"].contains(std::string("before ") + fault.what)) << fault.what;
    EXPECT_TRUE(stored["data"].contains(std::string("after ") + fault.what)) << fault.what;
    EXPECT_FALSE(stored["data"].contains(std::string("during ") + fault.what)) << fault.what;
  }
}

TEST_F(StorageFaultFiles, ADatabaseLockedElsewhereRefusesWritesWith503UntilItIsReleased) {
  // A short wait, so the blocked save gives up after about 50 ms instead of the default 5 seconds.
  auto service = Open(std::chrono::milliseconds(50));
  const std::string ticket = Login(*service);
  ASSERT_EQ(Save(*service, ticket, "before").status, 200);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  // EXCLUSIVE takes the write lock at once, without needing a write first. In write-ahead mode
  // readers carry on beside it, and the read further down must still answer 200.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  testing::internal::CaptureStderr();
  ExpectUnavailable(Save(*service, ticket, "during"));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("storage unavailable"), std::string::npos) << log;
  EXPECT_EQ(Send(*service, "GET", "/v1/player/data", "", ticket).status, 200);
  // Nothing was written in this transaction; the commit just releases the lock.
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  ASSERT_EQ(Save(*service, ticket, "after").status, 200);
  // Closes the service first, so the check below sees what is in the file and not anything held in
  // memory.
  service.reset();
  const json stored = Stored();
  // The saves before and after the lock count, the one during it does not.
  EXPECT_EQ(stored["version"], 2);
  EXPECT_EQ(stored["data"].size(), 2u);
  EXPECT_FALSE(stored["data"].contains("during"));
}

}  // namespace
}  // namespace server

}  // namespace lanehold
