#!/usr/bin/env python3
"""Check a built kestlib.dll against the coverage it must have.

    python3 tools/dictdata/check_db.py dll/kestlib.dll

Opens the file with the key through libsqlcipher (the library the program
uses), checks row counts, the 通用规范汉字表 coverage, a handful of entries and
the query plans of the program's searches.  Exit 1 with the list of failures.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cipher  # noqa: E402
import cyrepair  # noqa: E402
import schema  # noqa: E402
from words import has_cedict_notation  # noqa: E402

# measured in the sources; after de-duplication the tables hold slightly fewer
NEAR = {"kest_cy": 30722, "kest_en": 770611, "kest_xhy": 13894}
NEAR_TOLERANCE = 0.05

ENTRIES = [
    # (what, sql, expected first row)
    ("中 zhōng", "select pinyin, part, strokes, bhm, pycode from kest_hz where name = '中' and pinyin = 'zhōng'",
     ["zhōng", "丨", "4", "2512", "zhong"]),
    ("中 has both readings on its page", "select count(*), min(pinyins) from kest_hz where name = '中'",
     ["2", "zhōng，zhòng"]),
    ("我 code", "select bhm, strokes from kest_hz where name = '我'", ["3121534", "7"]),
    ("丁 code", "select bhm from kest_hz where name = '丁'", ["12"]),
    ("小 code", "select bhm from kest_hz where name = '小'", ["234"]),
    ("石 shí first", "select pinyin, pinyins from kest_hz where name = '石' order by id", ["shí", "shí，dàn"]),
    ("𬌗 from its parts", "select bhm, strokes from kest_hz where name = '𬌗'", ["1523341251", "10"]),
    ("𬒔 from its parts", "select bhm, strokes from kest_hz where name = '𬒔'", ["1325121212511", "13"]),
    ("绿 by pycode lv", "select count(*) from kest_hz where name = '绿' and pycode = 'lv'", ["1"]),
    ("花好月圆", "select PingYin, pyjm from kest_cy where ChengYu = '花好月圆'", ["huā hǎo yuè yuán", "hhyy"]),
    ("china", "select en from kest_en where en = 'china'", ["China"]),
    ("中国", "select szm, spell from kest_cd where word = '中国'", ["zg", "zhōng guó"]),
    ("一下 citation tone", "select spell from kest_cd where word = '一下'", ["yī xià"]),
    ("歇后语", "select end1 from kest_xhy where first1 = '阿斗当皇帝'", None),
    # readings kTGHZ2013 leaves out that words use; the main reading stays first
    ("裳 cháng", "select pinyin, pinyins from kest_hz where name = '裳' order by id", ["shang", "shang，cháng"]),
    ("桔 jú", "select pinyin, pinyins from kest_hz where name = '桔' order by id", ["jié", "jié，jú"]),
    ("迹 has no jī", "select pinyins from kest_hz where name = '迹'", ["jì"]),
    # stroke codes of the stroke count: cnchar drops a stroke of 皙, rime's mainland section has one too many in 坰
    ("皙 code", "select bhm, strokes from kest_hz where name = '皙'", ["1234331232511", "13"]),
    ("坰 code", "select bhm, strokes from kest_hz where name = '坰'", ["12125251", "8"]),
    # 组词, per reading, the common two-character words first
    ("中 zhōng words", "select words like '中国，%' from kest_hz where name = '中' and pinyin = 'zhōng'", ["1"]),
    ("行 háng words", "select words like '%银行%' and words not like '%进行%' from kest_hz "
     "where name = '行' and pinyin = 'háng'", ["1"]),
    ("kest_sys", "select * from kest_sys", ["1", schema.SYS_ROW[1], schema.SYS_ROW[2]]),
    # word pages: the main reading first, the quotes and characters the scrape lost
    ("打 dǎ first", "select spell from kest_cd where word = '打' order by ID", ["dǎ"]),
    ("行 xíng first", "select spell from kest_cd where word = '行' order by ID", ["xíng"]),
    ("中国 quotes", "select content like '%称其地为“中国”，与“中土”、“中原”%' from kest_cd where word = '中国' "
     "order by ID", ["1"]),
    ("鬷嘏 lost character", "select content like '%亦作\"□嘏\"%' from kest_cd where word = '鬷嘏'", ["1"]),
    ("打 notation", "select content like '%Taiwan pr. dǎ%' from kest_cd where word = '打' and spell = 'dá'", ["1"]),
]

# idioms whose pinyin or characters the source had wrong, as they must read now
IDIOMS = [
    ("名胜古迹", "míng shèng gǔ jì"), ("惊心动魄", "jīng xīn dòng pò"), ("取而代之", "qǔ ér dài zhī"),
    ("泣不成声", "qì bù chéng shēng"), ("风云变幻", "fēng yún biàn huàn"), ("进退两难", "jìn tuì liǎng nán"),
    ("一帆风顺", "yī fān fēng shùn"), ("耳濡目染", "ěr rú mù rǎn"),
    ("种瓜得瓜，种豆得豆", "zhòng guā dé guā，zhòng dòu dé dòu"), ("七病八倒", "qī bìng bā dǎo"),
    ("宁为鸡口，无为牛后", "nìng wéi jī kǒu，wú wéi niú hòu"), ("严于律己", "yán yú lǜ jǐ"),
    ("各色各样", "gè sè gè yàng"), ("弃之如敝屣", "qì zhī rú bì xǐ"), ("愚公移山", "yú gōng yí shān"),
    # classical readings stay
    ("被发左衽", "pī fà zuǒ rèn"), ("箪食壶浆", "dān sì hú jiāng"),
]
BAD_IDIOMS = ["七菜倒", "宁为鸡口，无为朋", "严于律已", "各色名样", "弃之如敝屐"]
IDIOM_FIT = 0.99          # idiom rows whose every syllable is a reading of its character
# stroke codes whose length is not the stroke count in any source, at most
CODE_LENGTH_DIFFERS = {"all": 1460, "通用规范": 13}
WORDS_LEVEL1 = 0.98       # 通用规范 level-1 characters whose main reading has words
# word explanations, at most: with a closing quote and no opening one (2,140 before the repairs), with
# '"?' for a lost character (360), with CC-CEDICT's notation ('X|Y[pin1]', 'Taiwan pr. [da3]'; 8,679)
WORD_TEXT_MOST = {"closing quote only": 1150, "lost character": 20, "CC-CEDICT notation": 0}

PLANS = [
    "select * from kest_en where en like 'goo%'",
    "select * from kest_hz where bhm like '2512'",
    "select * from kest_hz where bhm like '2512%'",
    "select * from kest_hz where name = '中'",
    "select * from kest_hz where pycode = 'zhong'",
    "select * from kest_hz where part = '口'",
    "select * from kest_hz where strokes = 4",
    "select * from kest_cd where word = '中国'",
    "select * from kest_cd where word like '中国%'",
    "select * from kest_cd where szm = 'zg'",
    "select * from kest_cy where ChengYu like '花好%'",
    "select * from kest_cy where pyjm = 'hhyy'",
    "select * from kest_en where en = 'china'",
]


def uses_index(conn, sql):
    plan = " | ".join(r[-1] for r in conn.execute("EXPLAIN QUERY PLAN " + sql))
    return ("USING INDEX" in plan or "USING COVERING INDEX" in plan), plan


def check(path):
    fails, notes = [], []
    try:
        conn = cipher.Connection(path, key=cipher.KEY)
        conn.execute("select count(*) from sqlite_master")
    except cipher.CipherError as e:
        return ["cannot open %s with the key: %s" % (path, e)], notes
    with conn:
        def one(sql):
            try:
                rows = conn.execute(sql)
            except cipher.CipherError as e:
                fails.append("%s: %s" % (sql, e))
                return None
            return rows[0] if rows else None

        for t in schema.TABLES:
            cols = [r[1] for r in conn.execute("PRAGMA table_info(%s)" % t)]
            if cols[:len(schema.columns(t))] != schema.columns(t):
                fails.append("%s columns are %s" % (t, cols))
        counts = {t: int(one("select count(*) from %s" % t)[0]) for t in schema.TABLES}
        notes.append("rows: " + ", ".join("%s %d" % kv for kv in counts.items()))
        distinct = int(one("select count(distinct name) from kest_hz")[0])
        notes.append("distinct characters: %d" % distinct)
        if distinct < 20000:
            fails.append("only %d distinct characters (need 20000)" % distinct)
        words = int(one("select count(distinct word) from kest_cd")[0])
        notes.append("distinct words: %d" % words)
        if words < 250000:
            fails.append("only %d distinct words (need 250000)" % words)
        for t, n in NEAR.items():
            if abs(counts[t] - n) > n * NEAR_TOLERANCE:
                fails.append("%s has %d rows, expected near %d" % (t, counts[t], n))
        if counts["kest_sys"] != 1:
            fails.append("kest_sys has %d rows" % counts["kest_sys"])

        # 通用规范汉字表: the builder stores its number (kTGH) per character
        tg = one("select count(distinct name) from kest_hz where tgh between 1 and 8105")
        full = conn.execute("select name from kest_hz where tgh between 1 and 8105 group by name "
                            "having max(pinyin <> '' and pycode <> '' and part <> '' and strokes > 0 "
                            "and bhm <> '') = 0")
        notes.append("通用规范汉字表: %s present, %d without full data" % (tg[0], len(full)))
        if int(tg[0]) != 8105:
            fails.append("通用规范汉字表: %s of 8105 characters present" % tg[0])
        gaps = [r[0] for r in full]
        if gaps:
            fails.append("通用规范汉字表: %d characters lack pinyin, radical, strokes or code: %s"
                         % (len(gaps), "".join(gaps[:40])))

        srcs = {r[0]: int(r[1]) for r in conn.execute("select strokesrc, count(*) from kest_hz group by strokesrc")}
        notes.append("stroke counts by source (rows): %s" % srcs)
        if set(srcs) - {"unihan", "cnchar", "corrected", ""}:
            fails.append("kest_hz.strokesrc has unknown values: %s" % sorted(srcs))
        fixed = conn.execute("select distinct name from kest_hz where strokesrc = 'corrected'")
        notes.append("stroke counts corrected: %d (%s)" % (len(fixed), "".join(r[0] for r in fixed)))

        for what, sql, want in ENTRIES:
            got = one(sql)
            if got is None:
                fails.append("%s: no row (%s)" % (what, sql))
            elif want is not None and got[:len(want)] != want:
                fails.append("%s: got %s, want %s" % (what, got, want))

        for name, py in IDIOMS:
            got = conn.execute("select count(*) from kest_cy where ChengYu = '%s' and PingYin = '%s'" % (name, py))
            if got[0][0] != "1":
                fails.append("idiom %s %s: %s rows" % (name, py, got[0][0]))
        for name in BAD_IDIOMS:
            got = conn.execute("select count(*) from kest_cy where ChengYu = '%s'" % name)
            if got[0][0] != "0":
                fails.append("idiom %s is still there" % name)
        fit = {}
        for name, py in conn.execute("select name, pinyin from kest_hz"):
            fit.setdefault(name, set()).add(py)
        rows = [{"ChengYu": n, "PingYin": p} for n, p in conn.execute("select ChengYu, PingYin from kest_cy")]
        ok, n = cyrepair.fit_count(rows, fit)
        notes.append("idiom rows whose every syllable is a reading of its character: %d of %d" % (ok, n))
        if ok < n * IDIOM_FIT:
            fails.append("only %d of %d idiom rows have syllables that are readings of their characters" % (ok, n))

        differ = {k: int(one("select count(distinct name) from kest_hz where bhm <> '' and length(bhm) <> strokes"
                             + extra)[0]) for k, extra in (("all", ""), ("通用规范", " and tgh > 0"))}
        notes.append("stroke codes whose length is not the stroke count: %s" % differ)
        for k, most in CODE_LENGTH_DIFFERS.items():
            if differ[k] > most:
                fails.append("%d stroke codes (%s) differ in length from the stroke count, at most %d expected"
                             % (differ[k], k, most))
        unmarked = conn.execute("select distinct name from kest_hz where bhm <> '' and length(bhm) <> strokes "
                                "and bhmsrc not like '% (length differs)'")
        if unmarked:
            fails.append("stroke codes of another length not marked in bhmsrc: %s"
                         % "".join(r[0] for r in unmarked[:40]))

        main = conn.execute("select name, words from kest_hz where id in "
                            "(select min(id) from kest_hz where tgh between 1 and 3500 group by name)")
        with_words = sum(1 for r in main if r[1])
        notes.append("通用规范 level 1: %d of %d main readings have words" % (with_words, len(main)))
        if with_words < len(main) * WORDS_LEVEL1:
            fails.append("only %d of %d level-1 characters have words" % (with_words, len(main)))

        texts = [r[0] for r in conn.execute("select content from kest_cd")]
        bad = {"closing quote only": sum(1 for s in texts if "”" in s and "“" not in s),
               "lost character": sum(1 for s in texts if '"?' in s),
               "CC-CEDICT notation": sum(1 for s in texts if has_cedict_notation(s))}
        notes.append("word explanations: %s" % bad)
        for k, most in WORD_TEXT_MOST.items():
            if bad[k] > most:
                fails.append("%d word explanations with %s, at most %d expected" % (bad[k], k, most))

        for sql in PLANS:
            ok, plan = uses_index(conn, sql)
            if not ok:
                fails.append("no index for %s (plan: %s)" % (sql, plan))
    try:
        cipher.verify(path)
    except cipher.CipherError as e:
        fails.append(str(e))
    return fails, notes


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    if len(argv) != 1:
        print("usage: check_db.py DB", file=sys.stderr)
        return 2
    try:
        fails, notes = check(argv[0])
    except cipher.CipherError as e:
        fails, notes = [str(e)], []
    for n in notes:
        print(n)
    if fails:
        print("%d check(s) failed:" % len(fails), file=sys.stderr)
        for f in fails:
            print("  - " + f, file=sys.stderr)
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
