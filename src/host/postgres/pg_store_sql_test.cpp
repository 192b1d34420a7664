#include "pg_store_sql.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "pg_store.h"
#include "pg_test_server.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(PgParameterSql, NumbersParametersOutsideQuotesAndComments) {
  int count = 0;
  EXPECT_EQ(PgParameterSql("SELECT a FROM t WHERE b = ?2 AND c = ?1", &count),
            "SELECT a FROM t WHERE b = $2 AND c = $1");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(PgParameterSql("INSERT INTO t VALUES(?, ?, '?', \"?x\") -- ?\n", &count),
            "INSERT INTO t VALUES($1, $2, '?', \"?x\") -- ?\n");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(PgParameterSql("SELECT 'it''s ?' || ?12", &count), "SELECT 'it''s ?' || $12");
  EXPECT_EQ(count, 12);
}

std::unique_ptr<StoreSql> Created(const PgTestDatabase& db) {
  std::unique_ptr<StoreSql> sql;
  StoreError error = CreatePgStoreSql(db.uri(), "C:\\out\\", "C:\\settings\\", &sql);
  EXPECT_TRUE(error.ok()) << error.detail;
  return sql;
}

// Runs statement to its first row (or end) and returns whether it has one.
bool First(SqlStatement* statement) {
  bool row = false;
  StoreError error = statement->Step(&row);
  EXPECT_TRUE(error.ok()) << error.detail;
  return row;
}

TEST(PgStore, InitMakesTheTablesInAnEmptyDatabaseOnly) {
  PG_TEST_DATABASE(db, "velor_t_init");
  std::unique_ptr<StoreSql> sql = Created(db);
  ASSERT_TRUE(sql);
  EXPECT_EQ(sql->dialect(), SqlDialect::kPostgres);
  EXPECT_EQ(sql->name(), db.uri());
  std::unique_ptr<SqlStatement> meta;
  ASSERT_TRUE(sql->Prepare("SELECT key, value FROM host_meta ORDER BY key", &meta).ok());
  ASSERT_TRUE(First(meta.get()));
  EXPECT_EQ(meta->ColumnString(0), "output_folder");
  EXPECT_EQ(meta->ColumnString(1), "C:\\out\\");
  ASSERT_TRUE(First(meta.get()));
  EXPECT_EQ(meta->ColumnString(1), "C:\\settings\\");
  ASSERT_TRUE(First(meta.get()));
  EXPECT_EQ(meta->ColumnString(0), "version");
  EXPECT_EQ(meta->ColumnInt(1), 1);
  EXPECT_FALSE(First(meta.get()));
  meta.reset();
  sql.reset();

  // A second init finds the tables and changes nothing.
  std::unique_ptr<StoreSql> again;
  StoreError error = CreatePgStoreSql(db.uri(), "D:\\", "D:\\", &again);
  EXPECT_EQ(error.fault, StoreFault::kRefused);
  EXPECT_THAT(error.detail, HasSubstr("not empty"));
  EXPECT_THAT(error.detail, HasSubstr("database velor_t_init"));
  std::unique_ptr<StoreSql> open;
  ASSERT_TRUE(OpenPgStoreSql(db.uri(), false, &open).ok());
  std::unique_ptr<SqlStatement> folders;
  ASSERT_TRUE(open->Prepare("SELECT count(*) FROM host_meta WHERE value = ?1", &folders).ok());
  folders->BindBytes(1, std::string("D:\\"));
  ASSERT_TRUE(First(folders.get()));
  EXPECT_EQ(folders->ColumnInt(0), 0);
}

TEST(PgStore, ValuesGoAndComeBackWhole) {
  PG_TEST_DATABASE(db, "velor_t_values");
  std::unique_ptr<StoreSql> sql = Created(db);
  ASSERT_TRUE(sql);
  std::unique_ptr<SqlStatement> put;
  ASSERT_TRUE(sql->Prepare("INSERT INTO assets(cid, seq, szAssetName, cyAcquisitionCost, lKindCode)"
                           " VALUES(?1, ?2, ?3, ?4, ?5)",
                           &put)
                  .ok());
  const std::string name("\x8a\x94\x8e\xae\0\xff'\\x",
                         9);  // code page 932, a NUL, quote, backslash
  bool row = true;
  for (long long seq : {0, 1}) {
    put->BindInt(1, 7);
    put->BindInt(2, seq);
    put->BindBytes(3, name);
    put->BindInt(4, -4611686018427387903LL);
    put->BindInt(5, -2147483647LL - 1);
    ASSERT_TRUE(put->Step(&row).ok());
    EXPECT_FALSE(row);
    EXPECT_EQ(sql->Changes(), 1);
    put->Reset();
  }
  std::unique_ptr<SqlStatement> get;
  ASSERT_TRUE(
      sql->Prepare("SELECT szAssetName, cyAcquisitionCost, lKindCode, szMemo, NULL, seq FROM assets"
                   " WHERE cid = ? ORDER BY seq",
                   &get)
          .ok());
  get->BindInt(1, 7);
  ASSERT_TRUE(First(get.get()));
  EXPECT_EQ(get->ColumnString(0), name);
  EXPECT_EQ(get->ColumnInt(1), -4611686018427387903LL);
  EXPECT_EQ(get->ColumnInt(2), -2147483647LL - 1);
  EXPECT_EQ(get->ColumnString(3), "");
  EXPECT_TRUE(get->IsNull(4));
  EXPECT_EQ(get->ColumnInt(4), 0);
  EXPECT_EQ(get->ColumnString(5), "0");
  ASSERT_TRUE(First(get.get()));
  EXPECT_EQ(get->ColumnInt(5), 1);
  EXPECT_FALSE(First(get.get()));
  // Counts and sums come back as the integers they are.
  std::unique_ptr<SqlStatement> sum;
  ASSERT_TRUE(
      sql->Prepare("SELECT count(*), sum(cyAcquisitionCost), sum(seq) + 123456789 FROM assets",
                   &sum)
          .ok());
  ASSERT_TRUE(First(sum.get()));
  EXPECT_EQ(sum->ColumnInt(0), 2);
  EXPECT_EQ(sum->ColumnInt(1), -9223372036854775806LL);  // a numeric
  EXPECT_EQ(sum->ColumnInt(2), 123456790);
  ASSERT_TRUE(sql->Exec("DELETE FROM assets WHERE cid = 7").ok());
  EXPECT_EQ(sql->Changes(), 2);
}

TEST(PgStore, ReadOnlyConnectionRefusesWrites) {
  PG_TEST_DATABASE(db, "velor_t_readonly");
  ASSERT_TRUE(Created(db));
  std::unique_ptr<StoreSql> sql;
  ASSERT_TRUE(OpenPgStoreSql(db.uri(), false, &sql).ok());
  StoreError error = sql->Exec("DELETE FROM host_meta");
  EXPECT_EQ(error.fault, StoreFault::kRefused);
  EXPECT_THAT(error.detail, HasSubstr("read-only"));
}

TEST(PgStore, DatabaseWithoutTheStoreOrOfAnotherVersionIsRefused) {
  PG_TEST_DATABASE(db, "velor_t_version");
  std::unique_ptr<StoreSql> sql;
  StoreError error = OpenPgStoreSql(db.uri(), false, &sql);
  EXPECT_EQ(error.fault, StoreFault::kNotStore);
  EXPECT_THAT(error.detail, HasSubstr("holds no host store"));
  EXPECT_THAT(error.detail, HasSubstr("database velor_t_version"));
  ASSERT_TRUE(Created(db));
  db.Run("UPDATE host_meta SET value = '2'::bytea WHERE key = 'version'");
  error = OpenPgStoreSql(db.uri(), true, &sql);
  EXPECT_EQ(error.fault, StoreFault::kNotStore);
  EXPECT_THAT(error.detail, HasSubstr("store version 2, this program reads version 1"));
  db.Run("DELETE FROM host_meta WHERE key = 'version'");
  EXPECT_EQ(OpenPgStoreSql(db.uri(), true, &sql).fault, StoreFault::kNotStore);
}

TEST(PgStore, ConnectionFaultsNameTheServerAndTheCause) {
  std::unique_ptr<StoreSql> sql;
  StoreError error = OpenPgStoreSql("postgresql:///accounts?host=/nonexistent/velor", false, &sql);
  EXPECT_EQ(error.fault, StoreFault::kUnreachable);
  EXPECT_THAT(error.detail, HasSubstr("socket /nonexistent/velor"));
  EXPECT_THAT(error.detail, HasSubstr("database accounts"));
  EXPECT_THAT(error.detail, HasSubstr("No such file or directory"));

  // A password in the URI is refused before anything is sent, and never shown.
  for (const char* uri : {"postgresql://clerk:s3cret@server/accounts",
                          "postgres:///accounts?host=/run&password=s3cret"}) {
    error = OpenPgStoreSql(uri, false, &sql);
    EXPECT_EQ(error.fault, StoreFault::kRefused) << uri;
    EXPECT_THAT(error.detail, HasSubstr("~/.pgpass"));
    EXPECT_THAT(error.detail, Not(HasSubstr("s3cret")));
  }
  EXPECT_EQ(CreatePgStoreSql("postgresql://clerk:s3cret@server/accounts", "", "", &sql).fault,
            StoreFault::kRefused);
  if (EnvValue("VELOR_TEST_PG_URI") == nullptr) GTEST_SKIP() << "no test server";
  error = OpenPgStoreSql(PgTestDatabase::UriOf("velor_t_missing"), false, &sql);
  EXPECT_EQ(error.fault, StoreFault::kRefused);
  EXPECT_THAT(error.detail, HasSubstr("velor_t_missing"));
  EXPECT_THAT(error.detail, HasSubstr("does not exist"));
  // A role the server does not know is refused at the login.
  std::string stranger = PgTestDatabase::UriOf("velor_test");
  stranger.replace(stranger.find("velor@"), 6, "stranger@");
  error = OpenPgStoreSql(stranger, false, &sql);
  EXPECT_EQ(error.fault, StoreFault::kRefused);
  EXPECT_THAT(error.detail, HasSubstr("role \"stranger\" does not exist"));
}

TEST(PgStore, TimeoutAndLostConnectionAreTold) {
  PG_TEST_DATABASE(db, "velor_t_faults");
  std::unique_ptr<StoreSql> sql = Created(db);
  ASSERT_TRUE(sql);
  ASSERT_TRUE(sql->Exec("SET statement_timeout = 50").ok());
  std::unique_ptr<SqlStatement> slow;
  ASSERT_TRUE(sql->Prepare("SELECT pg_sleep(5)", &slow).ok());
  bool row = false;
  StoreError error = slow->Step(&row);
  EXPECT_EQ(error.fault, StoreFault::kTimeout);
  EXPECT_THAT(error.detail, HasSubstr("statement timeout"));
  // In a transaction, what the server refuses after the failure is told by
  // that failure, the cause.
  ASSERT_TRUE(sql->BeginWrite().ok());
  slow->Reset();
  EXPECT_EQ(slow->Step(&row).fault, StoreFault::kTimeout);
  error = sql->Exec("SELECT 1");
  EXPECT_EQ(error.fault, StoreFault::kTimeout);
  EXPECT_THAT(error.detail, HasSubstr("statement timeout"));
  sql->Rollback();
  ASSERT_TRUE(sql->Exec("SELECT 1").ok());
  slow.reset();

  std::unique_ptr<SqlStatement> pid;
  ASSERT_TRUE(sql->Prepare("SELECT pg_backend_pid()", &pid).ok());
  ASSERT_TRUE(First(pid.get()));
  db.Run("SELECT pg_terminate_backend(" + std::to_string(pid->ColumnInt(0)) + ")");
  pid->Reset();
  error = pid->Step(&row);
  EXPECT_EQ(error.fault, StoreFault::kLost);
  EXPECT_THAT(error.detail, HasSubstr("database velor_t_faults"));
}

TEST(PgStore, CommitOfAFailedTransactionFailsAndKeepsNothing) {
  PG_TEST_DATABASE(db, "velor_t_commit");
  std::unique_ptr<StoreSql> sql = Created(db);
  ASSERT_TRUE(sql);
  ASSERT_TRUE(sql->BeginWrite().ok());
  EXPECT_TRUE(sql->InTransaction());
  ASSERT_TRUE(sql->Exec("INSERT INTO users VALUES('\\x61'::bytea, 1, 0)").ok());
  EXPECT_FALSE(sql->Exec("INSERT INTO users VALUES('\\x61'::bytea, 2, 0)").ok());
  EXPECT_FALSE(sql->Commit().ok());
  EXPECT_FALSE(sql->InTransaction());
  std::unique_ptr<SqlStatement> count;
  ASSERT_TRUE(sql->Prepare("SELECT count(*) FROM users", &count).ok());
  ASSERT_TRUE(First(count.get()));
  EXPECT_EQ(count->ColumnInt(0), 0);
}

TEST(PgStore, SecondWriterWaitsForTheFirst) {
  PG_TEST_DATABASE(db, "velor_t_writers");
  std::unique_ptr<StoreSql> first = Created(db), second;
  ASSERT_TRUE(first);
  ASSERT_TRUE(OpenPgStoreSql(db.uri(), true, &second).ok());
  ASSERT_TRUE(first->BeginWrite().ok());
  ASSERT_TRUE(first->Exec("INSERT INTO users VALUES('\\x61'::bytea, 1, 0)").ok());
  StoreError secondBegin = StoreError::Of(StoreFault::kUnreadable, "not begun");
  std::thread writer([&] { secondBegin = second->BeginWrite(); });
  // The second writer's connection is seen waiting on the lock.
  std::unique_ptr<SqlStatement> waiting;
  ASSERT_TRUE(
      first
          ->Prepare("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                    " AND wait_event_type = 'Lock'",
                    &waiting)
          .ok());
  bool seen = false;
  for (int i = 0; i < 200 && !seen; ++i) {
    seen = First(waiting.get()) && waiting->ColumnInt(0) == 1;
    waiting->Reset();
    if (!seen) SleepMilliseconds(50);
  }
  EXPECT_TRUE(seen);
  waiting.reset();
  ASSERT_TRUE(first->Commit().ok());
  writer.join();
  ASSERT_TRUE(secondBegin.ok()) << secondBegin.detail;
  std::unique_ptr<SqlStatement> count;
  ASSERT_TRUE(second->Prepare("SELECT count(*) FROM users", &count).ok());
  ASSERT_TRUE(First(count.get()));
  EXPECT_EQ(count->ColumnInt(0), 1);
  count.reset();
  second->Rollback();
  EXPECT_FALSE(second->InTransaction());
}

}  // namespace
