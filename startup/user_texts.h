// The user's texts: every message and caption the stub shows, once, for the code, the
// native tests and the Wine tests. Written in UTF-8 and stored as code page 932 bytes
// (-fexec-charset=CP932). The Wine tests read this file too (user_text in
// tests/wine/lib.sh): keep each text in the form
//     alignas(1) [inline] constexpr char NAME[] = "TEXT";
// with no escapes in TEXT; a long text may go on in further "..." lines up to the ";".
// Each is packed as a string literal is, in each file that uses it: without alignas(1)
// the compiler would align every text of 32 bytes or more to 32 bytes. An inline text is
// one copy for all the files, in a section of its own (aligned to 4 or 16 bytes): worth
// it only for a text that several files use.
#ifndef QM_USER_TEXTS_H
#define QM_USER_TEXTS_H

namespace qm::startup {

// The caption of every window and message box but the two below; inline, so that the
// three files that use it share one copy.
alignas(1) inline constexpr char title_text[] = "Quillmere Ver 1.30 (C) the Quillmere developers";
alignas(1) constexpr char progress_title_text[] = "ファイルの解凍中";
alignas(1) constexpr char browser_title_text[] = "フォルダの参照";

// The stops: failures the user cannot correct.
alignas(1) constexpr char read_failure_text[] = "ファイルの読み込みに失敗しました。";
alignas(1) constexpr char write_failure_text[] = "ファイルの書き込みに失敗しました。";
alignas(1) constexpr char damaged_archive_text[] = "ファイルが壊れています。";
alignas(1) constexpr char smaller_file_text[] = "ファイルのサイズが元々のファイルより小さいです。解凍できません。";
alignas(1) constexpr char larger_file_text[] = "ファイルのサイズが元々のファイルより大きいです。"
                                                      "このファイルはウイルスに感染している可能性があります。解凍できません。";
alignas(1) constexpr char folder_failure_text[] = "フォルダが作れませんでした:"; // then the folder

// The run: the progress line, a lead then the full path; the question, after the path.
alignas(1) constexpr char processing_text[] = "処理中:";
alignas(1) constexpr char extracting_text[] = "解凍中:";
alignas(1) constexpr char skipping_text[] = "スキップ中:";
alignas(1) constexpr char overwrite_question_text[] = "はすでに存在します。上書きしますか？";

// The main window: its labels and buttons, then its messages.
alignas(1) constexpr char message_label_text[] = "メッセージ";
alignas(1) constexpr char password_label_text[] = "パスワード";
alignas(1) constexpr char folder_label_text[] = "解凍するフォルダ";
alignas(1) constexpr char browse_button_text[] = "参照...";
alignas(1) constexpr char extract_button_text[] = "解凍";
alignas(1) constexpr char wrong_password_text[] = "パスワードが違います。";
alignas(1) constexpr char create_question_text[] = "指定されたフォルダはありません。このフォルダを作りますか？";
alignas(1) constexpr char cannot_create_text[] = "フォルダが作れません";
alignas(1) constexpr char finished_text[] = "ファイルの解凍が終わりました。";
alignas(1) constexpr char interrupted_text[] = "ファイルの解凍を中断しました。";
alignas(1) constexpr char run_after_failure_text[] = "が実行できませんでした。"; // after run_after

// The progress window and the folder browser.
alignas(1) constexpr char cancel_button_text[] = "キャンセル";
alignas(1) constexpr char ok_button_text[] = "OK";
alignas(1) constexpr char drive_list_label_text[] = "ドライブ";
alignas(1) constexpr char folder_list_label_text[] = "フォルダ";
alignas(1) constexpr char drive_failure_text[] = "ドライブにアクセスできません。";

} // namespace qm::startup

#endif
