// The setup executable shows the same product icon as the Client.
#include <gtest/gtest.h>

#include "icon_resources.h"
#include "ui_driver.h"

namespace tovi::uitest {
namespace {

TEST(InstallerIconTest, ApplicationIconHasEverySize) {
    ResourceFile setup(buildFolder() / "bin" / L"tovi.hub-Установка.exe");
    ASSERT_NE(setup.get(), nullptr);
    for (int size : kIconSizes) EXPECT_EQ(setup.iconWidth(1, size), size) << size;
}

}  // namespace
}  // namespace tovi::uitest
