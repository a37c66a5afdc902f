// Runs one group of the desktop program's tests: app_tests <group> [Qt Test options].

#include "support.hpp"

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

std::unique_ptr<QObject> makeWindowsTest();
std::unique_ptr<QObject> makeLinksTest();
std::unique_ptr<QObject> makeInfoWindowsTest();
std::unique_ptr<QObject> makeBuildTest();
std::unique_ptr<QObject> makeSkinTest();
std::unique_ptr<QObject> makeLanguageTest();

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: app_tests windows|links|info|build|skin|language [Qt Test options]\n",
                   stderr);
        return 2;
    }
    const char* group = argv[1];
    std::vector<char*> rest{argv[0]};
    for (int i = 2; i < argc; ++i) {
        rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());

    QApplication app(argc, argv);
    apptest::setUpProgram(app);

    std::unique_ptr<QObject> test;
    if (!std::strcmp(group, "windows")) {
        test = makeWindowsTest();
    } else if (!std::strcmp(group, "links")) {
        test = makeLinksTest();
    } else if (!std::strcmp(group, "info")) {
        test = makeInfoWindowsTest();
    } else if (!std::strcmp(group, "build")) {
        test = makeBuildTest();
    } else if (!std::strcmp(group, "skin")) {
        test = makeSkinTest();
    } else if (!std::strcmp(group, "language")) {
        test = makeLanguageTest();
    } else {
        std::fprintf(stderr, "app_tests: no group %s\n", group);
        return 2;
    }
    return QTest::qExec(test.get(), restCount, rest.data());
}
