#include "storeuri.h"

#include <gtest/gtest.h>

namespace {

TEST(StoreNameShown, HidesEveryPasswordOfAUriAndNothingElse) {
  bool had = true;
  EXPECT_EQ(StoreNameShown("postgresql://clerk:s3cret@server:5432/accounts", &had),
            "postgresql://clerk:****@server:5432/accounts");
  EXPECT_TRUE(had);
  EXPECT_EQ(StoreNameShown("postgres:///accounts?host=/run&password=s3cret&sslmode=require", &had),
            "postgres:///accounts?host=/run&password=****&sslmode=require");
  EXPECT_TRUE(had);
  EXPECT_EQ(StoreNameShown("postgresql://a:****@h/d?password=x", &had),
            "postgresql://a:****@h/d?password=****");
  EXPECT_TRUE(had);
  for (const char* plain :
       {"postgresql://clerk@server:5432/accounts", "postgresql://server:5432/db?user=a",
        "postgresql:///db?host=/run/x@y", "postgresql://[::1]:5432/db", "/home/clerk/a:b@c.sqlite",
        "C:\\data\\host.sqlite"}) {
    EXPECT_EQ(StoreNameShown(plain, &had), plain);
    EXPECT_FALSE(had) << plain;
  }
}

}  // namespace
