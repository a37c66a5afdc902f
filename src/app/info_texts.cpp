#include "app/info_texts.hpp"

#include "app/links.hpp"
#include "app/translation.hpp"

#include <QCoreApplication>

// Every line is shown as written, trailing blanks and spelling included: players and the help
// text's own references depend on the exact wording.

namespace kormalt::app {

// clang-format off

QStringList helpText() {
    return {
        QCoreApplication::translate("kormalt", "Kormalt S.T.A.L.K.E.R ShOC/COP."),
        QCoreApplication::translate("kormalt", "Возможности программы:"),
        QCoreApplication::translate("kormalt", "Сборка конфигов, распаковка архивов *.dbx(Игровой формат архива)."),
        QCoreApplication::translate("kormalt", "Как использовать:"),
        QCoreApplication::translate("kormalt", "Скопировать файл из папки \"Vostrel на ЗП\" или \"Vostrel на ТЧ\", в "),
        QCoreApplication::translate("kormalt", "зависимости от части СТАЛКЕРА"),
        QCoreApplication::translate("kormalt", "В главном окне нажать \"Создать ТЧ\"/\"Создать ЗП\"/\"Создать ЧН\", выбрать папку по пути %Папка с "),
        QCoreApplication::translate("kormalt", "игрой%\\GameData, полученный файл сохранить по пути %Папка с игрой%"),
        QCoreApplication::translate("kormalt", "\\gamedata\\scripts."),
        QCoreApplication::translate("kormalt", "Если нет папки \"Gamedata\", открыть вкладку \"Распаковщик Gamedata\", выставить "),
        QCoreApplication::translate("kormalt", "переключателm локализации для ТЧ, нажать \"Распаковать\", выбрать папку с игрой. "),
        QCoreApplication::translate("kormalt", "Распаковывается очень долго."),
        QCoreApplication::translate("kormalt", "Просьба об ошибках в тексте или вылетах писать на") + u' ' + QLatin1String(links::kReportMail),
        QString(),
        QCoreApplication::translate("kormalt", "О Спавнере:"),
        QCoreApplication::translate("kormalt", "Vostrel для всех трёх частей STALKER'а (ТЧ, ЧН, ЗП)"),
        QCoreApplication::translate("kormalt", "Автор: Vumol"),
        QString(),
        QCoreApplication::translate("kormalt", "Установка:"),
        QCoreApplication::translate("kormalt", "\tскопировать папку gamedata в папку с игрой с заменой файлов;"),
        QCoreApplication::translate("kormalt", "\tпереименовать файл ui_main_menu *версия*.script (gamedata\\sripts) от своей версии игры "),
        QCoreApplication::translate("kormalt", "в ui_main_menu.script;"),
        QCoreApplication::translate("kormalt", "\tзагрузить игру и нажать в главном меню клавишу F1."),
        QString(),
        QCoreApplication::translate("kormalt", "Меню можно включить и до загрузки игры (сохранения) - просто посмотреть предметы."),
        QString(),
        QCoreApplication::translate("kormalt", "Скрипты ui_main_menu - от оригинальных версий игры, так что, если стоит мод - совмещайте."),
        QCoreApplication::translate("kormalt", "Недостающие секции предметов можно добавить в файл cheat_list.ltx (gamedata\\sripts)."),
        QCoreApplication::translate("kormalt", "Не обращайте внимания, что конфиг-файл находится в папке со скриптами: после запуска меню он "),
        QCoreApplication::translate("kormalt", "скопируется куда надо."),
        QCoreApplication::translate("kormalt", "Имена лишних или некорректных секций выводятся в лог."),
        QCoreApplication::translate("kormalt", "Во избежание вылетов не рекомендую спавнить предметы, у которых в меню некорректно "),
        QCoreApplication::translate("kormalt", "отображается иконка , имя или описание."),
        QString(),
        QLatin1String(links::kAuthorPage),
        QLatin1String(links::kCommunityPage),
    };
}

QStringList historyText() {
    return {
        QCoreApplication::translate("kormalt", "Лог изменений."),
        QCoreApplication::translate("kormalt", "Версия."),
        QCoreApplication::translate("kormalt", "  Build 0.1:"),
        QCoreApplication::translate("kormalt", "     Первая версия сборщика, практически ничего и не было."),
        QCoreApplication::translate("kormalt", "  Build 0.5"),
        QCoreApplication::translate("kormalt", "     Исправлено: поиск патронов в инклудах в weapons.ltx файлах(до 5 уровня "),
        QCoreApplication::translate("kormalt", "вложения), убраны секции патронов  из таблицы оружия, также функция для "),
        QCoreApplication::translate("kormalt", "предметы ищет include"),
        QCoreApplication::translate("kormalt", "     Добавлено: теперь секции спавна монстров и авто берутся из файлов игры"),
        QCoreApplication::translate("kormalt", "(раньше-из самой программы, не знал, где их взять.)"),
        QCoreApplication::translate("kormalt", "  Build 0.8"),
        QCoreApplication::translate("kormalt", "     Оптимизировал код(убрал лишние функции, объединил их.)"),
        QCoreApplication::translate("kormalt", "     Добавлено считывание папки игры из реестра."),
        QCoreApplication::translate("kormalt", "     Теперь все секции ищут #include в конфигах и подхватывают их."),
        QCoreApplication::translate("kormalt", "  Build 0.9"),
        QCoreApplication::translate("kormalt", "     Добавлен распаковщик ресурсов S.T.A.L.K.E.R Shadow of Chernobyl."),
        QCoreApplication::translate("kormalt", "     Добавлен спавнер для ЗП."),
        QCoreApplication::translate("kormalt", "     Теперь при отсутствии файла *.ltx секции заменяются оригинальными."),
        QCoreApplication::translate("kormalt", "  1.0 Pre-Release"),
        QCoreApplication::translate("kormalt", "     Изменения:объединил вкладки, сделал нормальные переключатели."),
        QCoreApplication::translate("kormalt", "  1.0 Final"),
        QCoreApplication::translate("kormalt", "     Добавлен распаковщик геймдаты под ЗП, доделан билдер под ЗП. Добавлен "),
        QCoreApplication::translate("kormalt", "Help"),
        QCoreApplication::translate("kormalt", "  1.1 "),
        QCoreApplication::translate("kormalt", "     Добавлен билдер и распаковщик под Чистое небо."),
        QCoreApplication::translate("kormalt", "     Добавлен Vostrel by Vumol."),
        QCoreApplication::translate("kormalt", "     Исправлен билдер под ТЧ и распаковщик на ЗП"),
        QCoreApplication::translate("kormalt", "  1.2 "),
        QCoreApplication::translate("kormalt", "     Исправлен билдер под ЧН, не было заголовка таблицы \"weapons\""),
        QCoreApplication::translate("kormalt", "     Обновлен спавнер, большие описание теперь отображаются корректно."),
        QCoreApplication::translate("kormalt", "     Спавнер теперь в ресурсах программы, при нажатии на \"Собрать\" в папке с программой "),
        QCoreApplication::translate("kormalt", "появляется готовый спавнер, добавлены вкладки \"Квестовое\" и \"Аддоны\""),
        QCoreApplication::translate("kormalt", "     Добавлены конфиги"),
    };
}

QStringList aboutText() {
    return {
        QCoreApplication::translate("kormalt", "Сборка Спавн-меню(Vostrel) для ТЧ/ЧН/ЗП"),
        QCoreApplication::translate("kormalt", "Автор Спавн-меню: Vumol"),
        QCoreApplication::translate("kormalt", "Автор программы: Brisk_Volmerand"),
    };
}

// clang-format on

} // namespace kormalt::app
