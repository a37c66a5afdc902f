<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>kormalt</name>
    <message>
        <source>Создать ТЧ</source>
        <translation>Build SoC</translation>
    </message>
    <message>
        <source>Создать ЗП</source>
        <translation>Build CoP</translation>
    </message>
    <message>
        <source>Создать ЧН</source>
        <translation>Build CS</translation>
    </message>
    <message>
        <source>Клавиша меню:</source>
        <translation>Menu key:</translation>
    </message>
    <message>
        <source>Клавиша, которой меню спавна открывается в главном меню игры</source>
        <translation>The key that opens the spawn menu in the game&apos;s main menu</translation>
    </message>
    <message>
        <source>Установить в игру</source>
        <translation>Install in game</translation>
    </message>
    <message>
        <source>Скопировать собранное в папку gamedata игры; заменяемые файлы игры сохраняются в папке kormalt-backup в папке игры</source>
        <translation>Copy the build into the game&apos;s gamedata folder; the game files it replaces are kept in the folder kormalt-backup in the game&apos;s folder</translation>
    </message>
    <message>
        <source>Удалить из игры</source>
        <translation>Remove from game</translation>
    </message>
    <message>
        <source>Убрать из игры всё, что туда записали установки, и вернуть на место её файлы</source>
        <translation>Take everything the installs wrote out of the game and put its own files back</translation>
    </message>
    <message>
        <source>Сначала соберите меню спавна: кнопка «Создать ТЧ», «Создать ЧН» или «Создать ЗП».</source>
        <translation>Build the spawn menu first: the button &quot;Build SoC&quot;, &quot;Build CS&quot; or &quot;Build CoP&quot;.</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Kormalt S.T.A.L.K.E.R ShOC/COP.</source>
        <translation>Kormalt S.T.A.L.K.E.R ShOC/COP.</translation>
    </message>
    <message>
        <source>Возможности программы:</source>
        <translation>What the program does:</translation>
    </message>
    <message>
        <source>Сборка конфигов, распаковка архивов *.dbx(Игровой формат архива).</source>
        <translation>Builds configs, unpacks *.dbx archives (the game&apos;s archive format).</translation>
    </message>
    <message>
        <source>Как использовать:</source>
        <translation>How to use it:</translation>
    </message>
    <message>
        <source>Скопировать файл из папки &quot;Vostrel на ЗП&quot; или &quot;Vostrel на ТЧ&quot;, в </source>
        <translation>Copy the file from the folder &quot;Vostrel for CoP&quot; or &quot;Vostrel for SoC&quot;, depending </translation>
    </message>
    <message>
        <source>зависимости от части СТАЛКЕРА</source>
        <translation>on the part of STALKER</translation>
    </message>
    <message>
        <source>В главном окне нажать &quot;Создать ТЧ&quot;/&quot;Создать ЗП&quot;/&quot;Создать ЧН&quot;, выбрать папку по пути %Папка с </source>
        <translation>In the main window press &quot;Build SoC&quot;/&quot;Build CoP&quot;/&quot;Build CS&quot;, choose the folder %Game </translation>
    </message>
    <message>
        <source>игрой%\GameData, полученный файл сохранить по пути %Папка с игрой%</source>
        <translation>folder%\GameData, save the file made under %Game folder%</translation>
    </message>
    <message>
        <source>\gamedata\scripts.</source>
        <translation>\gamedata\scripts.</translation>
    </message>
    <message>
        <source>Если нет папки &quot;Gamedata&quot;, открыть вкладку &quot;Распаковщик Gamedata&quot;, выставить </source>
        <translation>Without a &quot;Gamedata&quot; folder, open the tab &quot;GameData unpacker&quot;, set </translation>
    </message>
    <message>
        <source>переключателm локализации для ТЧ, нажать &quot;Распаковать&quot;, выбрать папку с игрой. </source>
        <translation>the release switch for SoC, press &quot;Unpack&quot;, choose the game folder. </translation>
    </message>
    <message>
        <source>Распаковывается очень долго.</source>
        <translation>Unpacking takes a long time.</translation>
    </message>
    <message>
        <source>Просьба об ошибках в тексте или вылетах писать на</source>
        <translation>Please report mistakes in the text or crashes to</translation>
    </message>
    <message>
        <source>О Спавнере:</source>
        <translation>About the spawner:</translation>
    </message>
    <message>
        <source>Vostrel для всех трёх частей STALKER&apos;а (ТЧ, ЧН, ЗП)</source>
        <translation>Vostrel for all three parts of STALKER (SoC, CS, CoP)</translation>
    </message>
    <message>
        <source>Автор: Vumol</source>
        <translation>Author: Vumol</translation>
    </message>
    <message>
        <source>Установка:</source>
        <translation>Installing:</translation>
    </message>
    <message>
        <source>	скопировать папку gamedata в папку с игрой с заменой файлов;</source>
        <translation>	copy the gamedata folder into the game&apos;s folder, replacing files;</translation>
    </message>
    <message>
        <source>	переименовать файл ui_main_menu *версия*.script (gamedata\sripts) от своей версии игры </source>
        <translation>	rename the file ui_main_menu *version*.script (gamedata\sripts) of your game version </translation>
    </message>
    <message>
        <source>в ui_main_menu.script;</source>
        <translation>to ui_main_menu.script;</translation>
    </message>
    <message>
        <source>	загрузить игру и нажать в главном меню клавишу F1.</source>
        <translation>	start the game and press F1 in the main menu.</translation>
    </message>
    <message>
        <source>Меню можно включить и до загрузки игры (сохранения) - просто посмотреть предметы.</source>
        <translation>The menu opens before a game (a save) is loaded too - just to look at the items.</translation>
    </message>
    <message>
        <source>Скрипты ui_main_menu - от оригинальных версий игры, так что, если стоит мод - совмещайте.</source>
        <translation>The ui_main_menu scripts are the original games&apos; ones, so with a mod installed, merge them.</translation>
    </message>
    <message>
        <source>Недостающие секции предметов можно добавить в файл cheat_list.ltx (gamedata\sripts).</source>
        <translation>Missing item sections can be added to the file cheat_list.ltx (gamedata\sripts).</translation>
    </message>
    <message>
        <source>Не обращайте внимания, что конфиг-файл находится в папке со скриптами: после запуска меню он </source>
        <translation>Never mind that the config file lies in the scripts folder: once the menu starts it is </translation>
    </message>
    <message>
        <source>скопируется куда надо.</source>
        <translation>copied where it belongs.</translation>
    </message>
    <message>
        <source>Имена лишних или некорректных секций выводятся в лог.</source>
        <translation>The names of extra or broken sections go to the log.</translation>
    </message>
    <message>
        <source>Во избежание вылетов не рекомендую спавнить предметы, у которых в меню некорректно </source>
        <translation>To avoid crashes, do not spawn items whose icon, name or description the menu </translation>
    </message>
    <message>
        <source>отображается иконка , имя или описание.</source>
        <translation>shows wrongly.</translation>
    </message>
    <message>
        <source>Лог изменений.</source>
        <translation>Change log.</translation>
    </message>
    <message>
        <source>Версия.</source>
        <translation>Version.</translation>
    </message>
    <message>
        <source>  Build 0.1:</source>
        <translation>  Build 0.1:</translation>
    </message>
    <message>
        <source>     Первая версия сборщика, практически ничего и не было.</source>
        <translation>     The first version of the builder, with next to nothing in it.</translation>
    </message>
    <message>
        <source>  Build 0.5</source>
        <translation>  Build 0.5</translation>
    </message>
    <message>
        <source>     Исправлено: поиск патронов в инклудах в weapons.ltx файлах(до 5 уровня </source>
        <translation>     Fixed: ammunition is looked for in the includes of weapons.ltx files (up to 5 levels </translation>
    </message>
    <message>
        <source>вложения), убраны секции патронов  из таблицы оружия, также функция для </source>
        <translation>deep), ammunition sections taken out of the weapons table, the function for </translation>
    </message>
    <message>
        <source>предметы ищет include</source>
        <translation>items looks for include too</translation>
    </message>
    <message>
        <source>     Добавлено: теперь секции спавна монстров и авто берутся из файлов игры</source>
        <translation>     Added: the spawn sections of monsters and cars now come from the game&apos;s files</translation>
    </message>
    <message>
        <source>(раньше-из самой программы, не знал, где их взять.)</source>
        <translation>(before, from the program itself: I did not know where to get them.)</translation>
    </message>
    <message>
        <source>  Build 0.8</source>
        <translation>  Build 0.8</translation>
    </message>
    <message>
        <source>     Оптимизировал код(убрал лишние функции, объединил их.)</source>
        <translation>     Tidied the code (removed extra functions, merged them.)</translation>
    </message>
    <message>
        <source>     Добавлено считывание папки игры из реестра.</source>
        <translation>     Added: the game&apos;s folder is read from the registry.</translation>
    </message>
    <message>
        <source>     Теперь все секции ищут #include в конфигах и подхватывают их.</source>
        <translation>     Now every section follows #include in the configs and takes them in.</translation>
    </message>
    <message>
        <source>  Build 0.9</source>
        <translation>  Build 0.9</translation>
    </message>
    <message>
        <source>     Добавлен распаковщик ресурсов S.T.A.L.K.E.R Shadow of Chernobyl.</source>
        <translation>     Added an unpacker of the S.T.A.L.K.E.R Shadow of Chernobyl resources.</translation>
    </message>
    <message>
        <source>     Добавлен спавнер для ЗП.</source>
        <translation>     Added the spawner for CoP.</translation>
    </message>
    <message>
        <source>     Теперь при отсутствии файла *.ltx секции заменяются оригинальными.</source>
        <translation>     Now a missing *.ltx file is replaced by the original sections.</translation>
    </message>
    <message>
        <source>  1.0 Pre-Release</source>
        <translation>  1.0 Pre-Release</translation>
    </message>
    <message>
        <source>     Изменения:объединил вкладки, сделал нормальные переключатели.</source>
        <translation>     Changes: merged the tabs, made proper switches.</translation>
    </message>
    <message>
        <source>  1.0 Final</source>
        <translation>  1.0 Final</translation>
    </message>
    <message>
        <source>     Добавлен распаковщик геймдаты под ЗП, доделан билдер под ЗП. Добавлен </source>
        <translation>     Added the gamedata unpacker for CoP, finished the builder for CoP. Added </translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>  1.1 </source>
        <translation>  1.1 </translation>
    </message>
    <message>
        <source>     Добавлен билдер и распаковщик под Чистое небо.</source>
        <translation>     Added the builder and unpacker for Clear Sky.</translation>
    </message>
    <message>
        <source>     Добавлен Vostrel by Vumol.</source>
        <translation>     Added Vostrel by Vumol.</translation>
    </message>
    <message>
        <source>     Исправлен билдер под ТЧ и распаковщик на ЗП</source>
        <translation>     Fixed the builder for SoC and the unpacker for CoP</translation>
    </message>
    <message>
        <source>  1.2 </source>
        <translation>  1.2 </translation>
    </message>
    <message>
        <source>     Исправлен билдер под ЧН, не было заголовка таблицы &quot;weapons&quot;</source>
        <translation>     Fixed the builder for CS: the table heading &quot;weapons&quot; was missing</translation>
    </message>
    <message>
        <source>     Обновлен спавнер, большие описание теперь отображаются корректно.</source>
        <translation>     Updated the spawner: long descriptions now show correctly.</translation>
    </message>
    <message>
        <source>     Спавнер теперь в ресурсах программы, при нажатии на &quot;Собрать&quot; в папке с программой </source>
        <translation>     The spawner is now inside the program: pressing &quot;Build&quot; puts the finished spawner into </translation>
    </message>
    <message>
        <source>появляется готовый спавнер, добавлены вкладки &quot;Квестовое&quot; и &quot;Аддоны&quot;</source>
        <translation>the program&apos;s folder; added the tabs &quot;Quest&quot; and &quot;Add-ons&quot;</translation>
    </message>
    <message>
        <source>     Добавлены конфиги</source>
        <translation>     Added the configs</translation>
    </message>
    <message>
        <source>Сборка Спавн-меню(Vostrel) для ТЧ/ЧН/ЗП</source>
        <translation>Spawn menu (Vostrel) builder for SoC/CS/CoP</translation>
    </message>
    <message>
        <source>Автор Спавн-меню: Vumol</source>
        <translation>Spawn menu author: Vumol</translation>
    </message>
    <message>
        <source>Автор программы: Brisk_Volmerand</source>
        <translation>Program author: Brisk_Volmerand</translation>
    </message>
    <message>
        <source>История изменений</source>
        <translation>Version history</translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>История версий</source>
        <translation>Version history</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Сборка Vostrel</source>
        <translation>Vostrel build</translation>
    </message>
    <message>
        <source>Распаковщик GameData</source>
        <translation>GameData unpacker</translation>
    </message>
    <message>
        <source>Ошибочка вышла!</source>
        <translation>Something went wrong!</translation>
    </message>
    <message>
        <source>Не могу открыть браузер!</source>
        <translation>Cannot open the browser!</translation>
    </message>
    <message>
        <source>Версия игры:</source>
        <translation>Game release:</translation>
    </message>
    <message>
        <source>Распаковывать...</source>
        <translation>Unpack...</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Остановить распаковку; уже распакованные файлы останутся</source>
        <translation>Stop unpacking; the files unpacked so far stay</translation>
    </message>
    <message>
        <source>Отмена...</source>
        <translation>Cancelling...</translation>
    </message>
    <message>
        <source>%1 (архив %2 из %3)</source>
        <translation>%1 (archive %2 of %3)</translation>
    </message>
    <message>
        <source>%1: файлов %2 из %3 (архив %4 из %5)</source>
        <translation>%1: %2 of %3 files (archive %4 of %5)</translation>
    </message>
    <message>
        <source>Конфиги</source>
        <translation>Configs</translation>
    </message>
    <message>
        <source>Всё</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Распаковать ТЧ</source>
        <translation>Unpack SoC</translation>
    </message>
    <message>
        <source>Распаковать ЧН</source>
        <translation>Unpack CS</translation>
    </message>
    <message>
        <source>Распаковать ЗП</source>
        <translation>Unpack CoP</translation>
    </message>
    <message>
        <source>Откуда список спавна. Вся игра: все предметы из всей конфигурации игры (system.ltx и всё, что он подключает), как её читает игра, с правилами платформ модов. По профилю: классическая сборка из шести файлов игры с фильтрами config_*.ini</source>
        <translation>Where the spawn list comes from. Whole game: every item of the game&apos;s whole configuration (system.ltx and all it includes) as the game reads it, with the rules of the mod platforms. By profile: the classic build from six game files with the config_*.ini filters</translation>
    </message>
    <message>
        <source>Вся игра</source>
        <translation>Whole game</translation>
    </message>
    <message>
        <source>По профилю</source>
        <translation>By profile</translation>
    </message>
</context>
</TS>
