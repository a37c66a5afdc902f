#include "app/info_texts.hpp"

#include "app/links.hpp"

// Every line is shown as written, trailing blanks and spelling included: players and the help
// text's own references depend on the exact wording.

namespace kormalt::app {

// clang-format off

QStringList helpText() {
    return {
        QString::fromUtf8("Kormalt S.T.A.L.K.E.R ShOC/COP."),
        QString::fromUtf8("Возможности программы:"),
        QString::fromUtf8("Сборка конфигов, распаковка архивов *.dbx(Игровой формат архива)."),
        QString::fromUtf8("Как использовать:"),
        QString::fromUtf8("Скопировать файл из папки \"Vostrel на ЗП\" или \"Vostrel на ТЧ\", в "),
        QString::fromUtf8("зависимости от части СТАЛКЕРА"),
        QString::fromUtf8("В главном окне нажать \"Создать ТЧ\"/\"Создать ЗП\"/\"Создать ЧН\", выбрать папку по пути %Папка с "),
        QString::fromUtf8("игрой%\\GameData, полученный файл сохранить по пути %Папка с игрой%"),
        QString::fromUtf8("\\gamedata\\scripts."),
        QString::fromUtf8("Если нет папки \"Gamedata\", открыть вкладку \"Распаковщик Gamedata\", выставить "),
        QString::fromUtf8("переключателm локализации для ТЧ, нажать \"Распаковать\", выбрать папку с игрой. "),
        QString::fromUtf8("Распаковывается очень долго."),
        QString::fromUtf8("Просьба об ошибках в тексте или вылетах писать на") + u' ' + QLatin1String(links::kReportMail),
        QString(),
        QString::fromUtf8("О Спавнере:"),
        QString::fromUtf8("Vostrel для всех трёх частей STALKER'а (ТЧ, ЧН, ЗП)"),
        QString::fromUtf8("Автор: Vumol"),
        QString(),
        QString::fromUtf8("Установка:"),
        QString::fromUtf8("\tскопировать папку gamedata в папку с игрой с заменой файлов;"),
        QString::fromUtf8("\tпереименовать файл ui_main_menu *версия*.script (gamedata\\sripts) от своей версии игры "),
        QString::fromUtf8("в ui_main_menu.script;"),
        QString::fromUtf8("\tзагрузить игру и нажать в главном меню клавишу F1."),
        QString(),
        QString::fromUtf8("Меню можно включить и до загрузки игры (сохранения) - просто посмотреть предметы."),
        QString(),
        QString::fromUtf8("Скрипты ui_main_menu - от оригинальных версий игры, так что, если стоит мод - совмещайте."),
        QString::fromUtf8("Недостающие секции предметов можно добавить в файл cheat_list.ltx (gamedata\\sripts)."),
        QString::fromUtf8("Не обращайте внимания, что конфиг-файл находится в папке со скриптами: после запуска меню он "),
        QString::fromUtf8("скопируется куда надо."),
        QString::fromUtf8("Имена лишних или некорректных секций выводятся в лог."),
        QString::fromUtf8("Во избежание вылетов не рекомендую спавнить предметы, у которых в меню некорректно "),
        QString::fromUtf8("отображается иконка , имя или описание."),
        QString(),
        QLatin1String(links::kAuthorPage),
        QLatin1String(links::kCommunityPage),
    };
}

QStringList historyText() {
    return {
        QString::fromUtf8("Лог изменений."),
        QString::fromUtf8("Версия."),
        QString::fromUtf8("  Build 0.1:"),
        QString::fromUtf8("     Первая версия сборщика, практически ничего и не было."),
        QString::fromUtf8("  Build 0.5"),
        QString::fromUtf8("     Исправлено: поиск патронов в инклудах в weapons.ltx файлах(до 5 уровня "),
        QString::fromUtf8("вложения), убраны секции патронов  из таблицы оружия, также функция для "),
        QString::fromUtf8("предметы ищет include"),
        QString::fromUtf8("     Добавлено: теперь секции спавна монстров и авто берутся из файлов игры"),
        QString::fromUtf8("(раньше-из самой программы, не знал, где их взять.)"),
        QString::fromUtf8("  Build 0.8"),
        QString::fromUtf8("     Оптимизировал код(убрал лишние функции, объединил их.)"),
        QString::fromUtf8("     Добавлено считывание папки игры из реестра."),
        QString::fromUtf8("     Теперь все секции ищут #include в конфигах и подхватывают их."),
        QString::fromUtf8("  Build 0.9"),
        QString::fromUtf8("     Добавлен распаковщик ресурсов S.T.A.L.K.E.R Shadow of Chernobyl."),
        QString::fromUtf8("     Добавлен спавнер для ЗП."),
        QString::fromUtf8("     Теперь при отсутствии файла *.ltx секции заменяются оригинальными."),
        QString::fromUtf8("  1.0 Pre-Release"),
        QString::fromUtf8("     Изменения:объединил вкладки, сделал нормальные переключатели."),
        QString::fromUtf8("  1.0 Final"),
        QString::fromUtf8("     Добавлен распаковщик геймдаты под ЗП, доделан билдер под ЗП. Добавлен "),
        QString::fromUtf8("Help"),
        QString::fromUtf8("  1.1 "),
        QString::fromUtf8("     Добавлен билдер и распаковщик под Чистое небо."),
        QString::fromUtf8("     Добавлен Vostrel by Vumol."),
        QString::fromUtf8("     Исправлен билдер под ТЧ и распаковщик на ЗП"),
        QString::fromUtf8("  1.2 "),
        QString::fromUtf8("     Исправлен билдер под ЧН, не было заголовка таблицы \"weapons\""),
        QString::fromUtf8("     Обновлен спавнер, большие описание теперь отображаются корректно."),
        QString::fromUtf8("     Спавнер теперь в ресурсах программы, при нажатии на \"Собрать\" в папке с программой "),
        QString::fromUtf8("появляется готовый спавнер, добавлены вкладки \"Квестовое\" и \"Аддоны\""),
        QString::fromUtf8("     Добавлены конфиги"),
    };
}

QStringList aboutText() {
    return {
        QString::fromUtf8("Сборка Спавн-меню(Vostrel) для ТЧ/ЧН/ЗП"),
        QString::fromUtf8("Автор Спавн-меню: Vumol"),
        QString::fromUtf8("Автор программы: Brisk_Volmerand"),
    };
}

// clang-format on

} // namespace kormalt::app
