"""Seeded generators of realistic user configuration files, in the forms people
write by hand or tools leave behind: every string and value form, comments
everywhere, CRLF endings, quoted and dotted keys, stale copies of the writer's own
tables in other spellings. Each returns (text, refusal expected)."""
import json
import random
import re

TRICKY_COMMENTS = [
    'long texts go in key = """', "[model_providers.tovihub]", "[models]", "key = 1", "'''",
    "[[x]]", "model: x", "- item", "{a: b}", '"open', "Добавлено вручную",
]


def _comment(rnd):
    return "# " + rnd.choice(TRICKY_COMMENTS + ["note", "keep this", ""])


# ---------------------------------------------------------------- TOML

_TOML_BARE = "abcdefghijklmnopqrstuvwxyz_-0123456789"


def _toml_key_part(rnd, name):
    bare = all(c in _TOML_BARE or c.isupper() for c in name) and name
    r = rnd.random()
    if bare and r < 0.7:
        return name
    if r < 0.85 or "'" in name:
        return json.dumps(name, ensure_ascii=rnd.random() < 0.5)
    return "'" + name + "'"


def _toml_key(rnd, parts):
    dot = rnd.choice([".", ".", " . ", ". "])
    return dot.join(_toml_key_part(rnd, p) for p in parts)


def _toml_eq(rnd):
    return rnd.choice([" = ", " = ", "=", "  =  ", " =\t"])


def _toml_trailing(rnd):
    return rnd.choice(["", "", "", "  " + _comment(rnd), " #"])


def _toml_string_lines(rnd):
    return rnd.choice([
        ["[models]", "model = \"x\"", "# not a comment"],
        ["[model.tovihub]", "  [[ not.a.table ]]"],
        ["Be brief.", "", "Use tabs\tand \"quotes\"."],
        ["line with ''' inside"],
        ["[model_providers.tovihub]", "base_url = 'x'"],
    ])


def _toml_value(rnd, depth=0):
    """A value as lines: the first continues after "key = "."""
    kinds = ["int", "float", "bool", "date", "basic", "literal", "mlbasic", "mlliteral", "array",
             "mlarray", "inline"]
    kind = rnd.choice(kinds if depth < 2 else kinds[:6])
    if kind == "int":
        return [rnd.choice(["0", "42", "-17", "+5", "1_000", "0x1F", "0o17", "0b101", "272000"])]
    if kind == "float":
        return [rnd.choice(["3.14", "-0.0", "1e3", "6.02e23", "inf", "-inf", "nan", "0.1", "+1.5E-7"])]
    if kind == "bool":
        return [rnd.choice(["true", "false"])]
    if kind == "date":
        return [rnd.choice(["1979-05-27", "1979-05-27T07:32:00Z", "1979-05-27 07:32:00",
                            "07:32:00", "1979-05-27T00:32:00.999-07:00"])]
    if kind == "basic":
        return ['"' + rnd.choice(["o3", "a # b", "x = [y]", 'say \\"hi\\"', "C:\\\\Users\\\\Иван",
                                  "tab\\there", "\\u00e9\\U0001F600", "'single'", ""]) + '"']
    if kind == "literal":
        return ["'" + rnd.choice(["C:\\Users\\x", 'say "hi"', "# not", "[x]", ""]) + "'"]
    if kind == "mlbasic":
        body = _toml_string_lines(rnd)
        if rnd.random() < 0.3:
            body = body + ["ends with an escaped quote \\\"\"\"", "continued \\"]
            body.append("  after the line-ending backslash")
        close = rnd.choice(['"""', 'x""""', '"""""'])
        return ['"""'] + body + [close] if rnd.random() < 0.7 else ['"""' + body[0]] + body[1:] + [close]
    if kind == "mlliteral":
        body = _toml_string_lines(rnd)
        return ["'''"] + [b.replace("'''", "''") for b in body] + [rnd.choice(["'''", "x''''"])]
    if kind == "array":
        items = [_toml_value(rnd, depth + 1) for _ in range(rnd.randint(0, 3))]
        items = [i for i in items if len(i) == 1]
        return ["[" + ", ".join(i[0] for i in items) + "]"]
    if kind == "mlarray":
        lines = ["["]
        for _ in range(rnd.randint(1, 3)):
            if rnd.random() < 0.3:
                lines.append("  " + _comment(rnd))
            item = _toml_value(rnd, depth + 1)
            item[0] = "  " + item[0]
            item[-1] += ","
            if rnd.random() < 0.3:
                item[-1] += " " + _comment(rnd)
            lines += item
        lines.append(rnd.choice(["]", "  ]", "] "]))
        return lines
    names = rnd.sample(["name", "base_url", "x", "model", "env key"], rnd.randint(0, 3))
    parts = []
    for n in names:
        v = _toml_value(rnd, depth + 2)
        if len(v) == 1:
            parts.append(_toml_key(rnd, [n]) + " = " + v[0])
    return ["{ " + ", ".join(parts) + " }" if parts else "{}"]


def _toml_pair(rnd, parts, value=None):
    value = value or _toml_value(rnd)
    lines = list(value)
    lines[0] = rnd.choice(["", "", "  ", "\t"]) + _toml_key(rnd, parts) + _toml_eq(rnd) + lines[0]
    lines[-1] += _toml_trailing(rnd) if not lines[-1].rstrip().endswith("#") else ""
    return lines


def _toml_header(rnd, parts, array=False):
    inner = _toml_key(rnd, parts)
    pad = rnd.choice(["", "", " "])
    head = ("[[" if array else "[") + pad + inner + pad + ("]]" if array else "]")
    return rnd.choice(["", "", "", " "]) + head + _toml_trailing(rnd)


def _toml_table(rnd, parts, keys, array=False):
    lines = [_toml_header(rnd, parts, array)]
    for k in keys:
        if rnd.random() < 0.2:
            lines.append(_comment(rnd))
        lines += _toml_pair(rnd, k)
    if rnd.random() < 0.7:
        lines.append("")
    return lines


_CODEX_PROVIDER_USER_KEYS = ["query_params", "http_headers", "stream_idle_timeout_ms",
                             "request_max_retries", "env_http_headers"]


def _user_keys(rnd, pool, n):
    return [[k] for k in rnd.sample(pool, min(n, len(pool)))]


def toml_file(rnd, writer):
    top = []          # lines of the top-level part
    tables = []       # blocks of lines, each one table
    refuse = False
    used_top = set()

    def top_pair(parts, value=None):
        used_top.add(parts[0])
        if rnd.random() < 0.25:
            top.append(_comment(rnd))
        top.extend(_toml_pair(rnd, parts, value))

    user_top = ["approval_policy", "sandbox_mode", "notify", "instructions", "file_opener",
                "hide agent reasoning", "Ключ", "theme", "telemetry"]
    for k in _user_keys(rnd, user_top, rnd.randint(0, 4)):
        top_pair(k)
    if writer == "codex":
        managed = ["model_provider", "model", "review_model", "model_reasoning_effort",
                   "disable_response_storage", "network_access", "model_context_window",
                   "effective_context_window_percent", "windows_wsl_setup_acknowledged"]
        for k in rnd.sample(managed, rnd.randint(0, 4)):
            if k == "model" and rnd.random() < 0.15:
                top_pair(["model", "extra"])
            else:
                top_pair([k])
        providers_table = []
        spelling = rnd.choice(["none", "header", "quoted", "spaced", "inline", "dotted", "top-dotted",
                               "subtable", "refuse"] if rnd.random() < 0.8 else ["none"])
        if spelling == "top-dotted":
            top_pair(["model_providers", "tovihub", "base_url"])
        # What the writer cannot keep: a parent written inline, the user's key set in
        # the own table from outside it, the own table inline with a user's key.
        refusal = rnd.choice(["parent-inline", "top-dotted", "dotted", "inline", None]) if (
            spelling == "refuse") else None
        spelling = "none" if spelling == "refuse" else spelling
        if refusal == "parent-inline":
            top_pair(["model_providers"], ['{ other = { name = "Other" } }'])
        if refusal == "top-dotted":
            top_pair(["model_providers", "tovihub", "http_headers", "X-Org"])
        if refusal == "dotted":
            providers_table = [["tovihub", "query_params", "api-version"]]
        refuse = refusal is not None
        subtables = (rnd.sample(["http_headers", "query_params"], rnd.randint(1, 2))
                     if spelling == "subtable" else [])
        if spelling in ("header", "quoted", "spaced") or (spelling == "subtable" and rnd.random() < 0.7):
            user = [k for k in _user_keys(rnd, _CODEX_PROVIDER_USER_KEYS, rnd.randint(0, 3))
                    if k[0] not in subtables]
            if "http_headers" not in subtables + [k[0] for k in user] and rnd.random() < 0.2:
                user.append(["http_headers", "X-Org"])
            tables.append(_toml_table(rnd, ["model_providers", "tovihub"],
                                      [["name"], ["base_url"], ["wire_api"]] + user))
        for name in subtables:
            tables.append(_toml_table(rnd, ["model_providers", "tovihub", name], [["X-Id"], ["X-Org"]]))
        if spelling in ("inline", "dotted"):
            providers_table = [["tovihub"]] if spelling == "inline" else [["tovihub", "name"],
                                                                          ["tovihub", "base_url"]]
        if "model_providers" not in used_top and (providers_table or refusal == "inline" or rnd.random() < 0.4):
            block = _toml_table(rnd, ["model_providers"], [])
            if spelling == "inline":
                block[1:1] = _toml_pair(rnd, ["tovihub"],
                                        ['{ name = "tovi.hub", base_url = "https://old/v1" }'])
            elif refusal == "inline":
                block[1:1] = _toml_pair(rnd, ["tovihub"],
                                        ['{ name = "tovi.hub", http_headers = { X-Org = "a" } }'])
            else:
                for k in providers_table:
                    block[1:1] = _toml_pair(rnd, k)
            block[1:1] = _toml_pair(rnd, ["openrouter"], ['{ name = "OpenRouter" }'])
            tables.append(block)
        elif refusal != "parent-inline" and rnd.random() < 0.5:
            tables.append(_toml_table(rnd, ["model_providers", "other"], [["name"], ["base_url"]]))
        for name in rnd.sample(["fast", "deep", "o3 profile"], rnd.randint(0, 2)):
            tables.append(_toml_table(rnd, ["profiles", name], [["model"], ["approval_policy"]]))
        if "model" not in used_top and rnd.random() < 0.1:
            tables.append(_toml_table(rnd, ["model"], [["name"]]))
    else:
        refusal = rnd.choice(["parent-inline", "top-dotted", "dotted", "inline"]) if rnd.random() < 0.2 else None
        refuse = refusal is not None
        spelling_models = rnd.choice(["none", "header", "dotted", "inline-top"])
        if refusal in ("top-dotted", "inline"):
            spelling_models = "none"
        if refusal == "top-dotted":
            top_pair(["models", "extra", "fallback"], ['"grok-3"'])
        if refusal == "inline":
            top_pair(["models"], ['{ default = "grok-4", fallback = "grok-3" }'])
        if spelling_models == "dotted":
            top_pair(["models", "default"])
        if spelling_models == "inline-top":
            top_pair(["models"], ['{ default = "grok-4" }'])
        if spelling_models == "header":
            tables.append(_toml_table(rnd, ["models"], [["default"]] + _user_keys(
                rnd, ["aliases", "fallback"], rnd.randint(0, 2))))
        if spelling_models in ("none", "header", "dotted") and refusal not in ("top-dotted", "inline") and (
                rnd.random() < 0.3):
            tables.append(_toml_table(rnd, ["models", "extra"], [["name"]]))
        own = rnd.choice(["none", "header", "parent-inline", "parent-dotted", "subtable", "top-model"])
        if refusal == "dotted":
            own = "parent-dotted"
        if refusal == "parent-inline":
            top_pair(["model"], ['{ other = { model = "grok-code" } }'])
        elif own == "top-model":
            top_pair(["model"], ['"grok-4"'])
        else:
            parent = []
            subtables = rnd.sample(["headers", "retry"], rnd.randint(1, 2)) if own == "subtable" else []
            if own == "header" or (own == "subtable" and rnd.random() < 0.7):
                user = [k for k in _user_keys(rnd, ["timeout", "headers", "retry"], rnd.randint(0, 2))
                        if k[0] not in subtables]
                if "retry" not in subtables + [k[0] for k in user] and rnd.random() < 0.2:
                    user.append(["retry", "attempts"])
                tables.append(_toml_table(rnd, ["model", "tovihub"], [["model"], ["api_key"]] + user))
            for name in subtables:
                tables.append(_toml_table(rnd, ["model", "tovihub", name], [["X-Org"], ["x"]]))
            if own == "parent-inline":
                parent = [(["tovihub"], ['{ model = "gpt-5", api_key = "old" }'])]
            if own == "parent-dotted":
                parent = [(["tovihub", "model"], None), (["tovihub", "api_key"], None)]
            if refusal == "dotted":
                parent.append((["tovihub", "proxy", "url"], None))
            if parent or rnd.random() < 0.3:
                block = _toml_table(rnd, ["model"], [])
                for k, v in parent + [(["other"], ['{ model = "grok-code" }'])]:
                    block[1:1] = _toml_pair(rnd, k, v)
                tables.append(block)
            elif rnd.random() < 0.5:
                tables.append(_toml_table(rnd, ["model", "other"], [["model"], ["api_key"]]))
        tables.append(_toml_table(rnd, ["permissions"], [["allow"], ["deny"]]))
    if rnd.random() < 0.04:
        # Not TOML: a key after an ideographic space, a bare non-ASCII header, a
        # header with text after it.
        refuse = True
        broken = rnd.choice(["\u3000model = \"o3\"", "[профиль]", "[tui] animations"])
        if broken.startswith("["):
            tables.append([broken, _toml_pair(rnd, ["model"])[0]])
        else:
            top.append(broken)
    for name in rnd.sample(["web", "files", "C:\\tools\\x"], rnd.randint(0, 2)):
        tables.append(_toml_table(rnd, ["mcp_servers", name], [["command"], ["args"], ["env"]]))
    for _ in range(rnd.randint(0, 2)):
        tables.append(_toml_table(rnd, ["hooks"], [["event"], ["run"]], array=True))
    if rnd.random() < 0.4:
        tables.append(_toml_table(rnd, ["projects", "C:\\Users\\Иван\\src"], [["trust_level"]]))
    rnd.shuffle(tables)
    lines = ([_comment(rnd)] if rnd.random() < 0.5 else []) + top + [""]
    for t in tables:
        lines += t
    eol = "\r\n" if rnd.random() < 0.2 else "\n"
    return eol.join(lines) + (eol if rnd.random() < 0.9 else ""), refuse


# ---------------------------------------------------------------- YAML

def _yaml_key(rnd, name):
    r = rnd.random()
    if r < 0.6:
        return name + rnd.choice([":", ":", " :"])
    if r < 0.8:
        return json.dumps(name, ensure_ascii=False) + ":"
    return "'" + name.replace("'", "''") + "':"


def _yaml_scalar(rnd):
    return rnd.choice([
        "dark", "42", "true", "~", "http://localhost:8080/v1", "value # trailing comment",
        '"quoted # not a comment"', "'it''s'", '"esc \\" \\n \\u00e9"', "2024-01-01", "-0.0", ".nan",
        "[a, 'b, c', {d: e}]", "{x: 1, y: [2, 3]}", "[]", "{}", "plain: with colon? no",
    ]).replace("plain: with colon? no", "plain-with-colon:inside")


def _yaml_value(rnd, indent, depth=0):
    """Lines of a value of a key at column indent - 2 (the first line continues the key line)."""
    pad = " " * indent
    kind = rnd.choice(["scalar", "scalar", "mlplain", "mldouble", "mlsingle", "mlflow", "mapping",
                       "sequence", "zero-sequence", "block", "empty"] if depth < 2 else
                      ["scalar", "mldouble", "mlflow", "block"])
    if kind == "scalar":
        return [" " + _yaml_scalar(rnd)]
    if kind == "mlplain":
        return [" first words", pad + "continued words"]
    if kind == "mldouble":
        if rnd.random() < 0.2:
            return [' "sk-old \\', pad + 'continued after an escaped line break"']
        return [' "sk-old', rnd.choice(["more\"", pad + "more \\\"quoted\\\"\"", "model: inside\"",
                                         "  end\""])]
    if kind == "mlsingle":
        return [" 'it''s", rnd.choice(["model: x'", pad + "more'"])]
    if kind == "mlflow":
        return [" [one, \"two]\",", rnd.choice(["model: x, {a: b}]", pad + "three]", "]"])]
    if kind == "empty":
        return [""]
    if kind == "block":
        # An indentation indicator counts from the key's column, two to the left of
        # pad: 2 indents the content by pad, 1 by one column less (so it holds a
        # leading space).
        head = rnd.choice(["|", ">", "|-", ">-", "|+", ">+", "|2", ">1-", "|+2", "|2+", ">1"])
        body = rnd.sample(["model: not a key", "- not an item", '"open quote', "[open", "# not a comment",
                           "plain text", ""], rnd.randint(1, 4))
        lines = [" " + head + _yaml_trailing(rnd)] + [(pad + b) if b else "" for b in body]
        if lines[-1] == "":
            lines[-1] = pad + "last"
        if rnd.random() < 0.25:
            # A line of spaces at its end: within the indentation an empty line,
            # deeper part of the value.
            lines.append(rnd.choice([" " * (indent - 1), pad, pad + "   "]))
        return lines
    if kind == "mapping":
        lines = [_yaml_trailing(rnd)]
        for name in rnd.sample(["name", "url", "model", "api_key", "providers", "timeout"], rnd.randint(1, 3)):
            if rnd.random() < 0.2:
                lines.append(rnd.choice(["", pad + _comment(rnd), _comment(rnd)]))
            v = _yaml_value(rnd, indent + 2, depth + 1)
            lines.append(pad + _yaml_key(rnd, name) + v[0])
            lines += v[1:]
        return lines
    lead = pad if kind == "sequence" else " " * (indent - 2)
    lines = [_yaml_trailing(rnd)]
    for _ in range(rnd.randint(1, 3)):
        if rnd.random() < 0.5:
            lines.append(lead + "- " + _yaml_scalar(rnd))
        else:
            lines.append(lead + "- name: " + _yaml_scalar(rnd))
            lines.append(lead + "  url: x")
    return lines


def _yaml_trailing(rnd):
    return rnd.choice(["", "", "", "  " + _comment(rnd)])


def yaml_file(rnd, writer):
    refuse = False
    lines = []
    if rnd.random() < 0.3:
        lines.append(_comment(rnd))
    start = rnd.choice(["", "", "", "---", "--- # config", "%YAML 1.1\n---"])
    if start:
        lines += start.split("\n")
    pool = ["theme", "toolsets", "terminal", "agent", "memory", "display", "mcp_servers", "notes",
            "tags", "quoted key", "Ключ", "url"]
    managed = ["model", "providers"] + (["apiProvider", "apiKey", "baseUrl", "compatibility"]
                                        if writer == "openclaw-yaml" else [])
    names = rnd.sample(pool, rnd.randint(1, 6)) + rnd.sample(managed, rnd.randint(0, len(managed)))
    rnd.shuffle(names)
    anchors = {}
    block_at_end = False
    for name in names:
        if rnd.random() < 0.2:
            lines.append(rnd.choice(["", _comment(rnd), "  " + _comment(rnd)]))
        value = _yaml_value(rnd, 2)
        block_at_end = any(re.search(r"(^|[ :-])[|>][-+1-9]*($| )", v) for v in value)
        if rnd.random() < 0.1 and value[0] == "" and len(value) > 1:
            anchors[name] = ("m" if not value[1].lstrip().startswith("-") else "s") + str(len(anchors))
            value[0] = " &" + anchors[name]
        lines.append(_yaml_key(rnd, name) + value[0])
        lines += value[1:]
    if anchors and rnd.random() < 0.7:
        owner, anchor = rnd.choice(sorted(anchors.items()))
        alias_key = rnd.choice(["fallback", "defaults"])
        merge = anchor.startswith("m") and rnd.random() < 0.5  # only a mapping merges
        lines.append(alias_key + ":\n  <<: *" + anchor + "\n  extra: 1" if merge else
                     alias_key + ": *" + anchor)
        refuse = refuse or owner in managed
    r = rnd.random()
    if r < 0.015:
        lines.append("...")
        refuse = True
    elif r < 0.03:
        lines += ["---", "other: 1"]
        refuse = True
    elif r < 0.045:
        lines = ["{theme: dark, " + rnd.choice(managed) + ": x}"]
        refuse = True
    eol = "\r\n" if rnd.random() < 0.2 else "\n"
    # Editors that add no final line feed leave texts that end inside a block
    # scalar, whose value then has no final line break.
    final = eol if rnd.random() < (0.5 if block_at_end else 0.9) else ""
    return eol.join(lines) + final, refuse


# ---------------------------------------------------------------- JSON

def _json_value(rnd, depth=0):
    kind = rnd.choice(["str", "num", "lit", "obj", "arr"] if depth < 3 else ["str", "num", "lit"])
    if kind == "str":
        return rnd.choice(["dark", "a\"b\\c", "<&>", "\u2028", "Иван 😀", "", "tab\t", "\x01"])
    if kind == "num":
        return rnd.choice([0, -0.0, 1.0, 1.5, 2 ** 70, -17, 0.1, 1.5e-7, 1e21, 123456789012345678])
    if kind == "lit":
        return rnd.choice([True, False, None])
    if kind == "obj":
        return {rnd.choice(["a", "b", "env", "x y", "Ключ", "tovihub"]): _json_value(rnd, depth + 1)
                for _ in range(rnd.randint(0, 3))}
    return [_json_value(rnd, depth + 1) for _ in range(rnd.randint(0, 3))]


def _json_stale(rnd, writer):
    if writer == "openclaw-json":
        # A top-level "providers" (which OpenClaw refuses) in every form: empty,
        # holding only the stale "tovihub", or holding the user's entries.
        return rnd.choice([
            {"providers": {}},
            {"providers": None},
            {"providers": []},
            {"providers": ""},
            {"providers": {"tovihub": {"baseUrl": "https://old/v1"}}},
            {"providers": {"tovihub": {}, "other": {"baseUrl": "x"}}},
            {"providers": {"other": {"baseUrl": "x"}}},
            {"providers": ["other"]},
            {"providers": "other"},
            {"models": {"mode": "replace", "providers": {"other": {"api": "x"}}}},
            {"models": "x", "agents": {"defaults": {"model": "gpt-4"}}},
            {"agents": {"defaults": {"model": {"primary": "old", "fallbacks": ["a"]}, "x": 1}}},
        ])
    if writer == "claude-settings":
        return rnd.choice([{"env": {"ANTHROPIC_API_KEY": "old", "OTHER": "1"}}, {"env": "x"},
                           {"env": {}}, {"permissions": {"allow": ["Bash"]}}])
    if writer == "claude-profile":
        return rnd.choice([{"modelMappings": {"a": "b"}}, {"inferenceModels": "x"}, {"other": 1}])
    if writer == "claude-library-meta":
        return rnd.choice([
            {"entries": [{"id": "00000000-0000-4000-8000-000000f0a001", "name": "old"}]},
            {"entries": [{"id": "x", "name": "mine"}], "appliedId": "x"},
            {"entries": "broken"}, {}])
    return rnd.choice([{"OPENAI_API_KEY": "old"}, {"tokens": {"id": "x"}}, {}])


def _holds_nothing(providers):
    """OpenClaw's writer drops a top-level "providers" that holds nothing besides a
    stale "tovihub", and refuses one with other entries."""
    if isinstance(providers, dict):
        providers = {k: v for k, v in providers.items() if k != "tovihub"}
    return providers in (None, {}, [], "")


def json_file(rnd, writer):
    doc = _json_value(rnd, 3) if rnd.random() < 0.2 else {}
    doc = doc if isinstance(doc, dict) else {}
    for _ in range(rnd.randint(0, 4)):
        doc[rnd.choice(["theme", "x", "Ключ", "a\"b", "list", "n"])] = _json_value(rnd)
    doc.update(_json_stale(rnd, writer))
    refuse = writer == "openclaw-json" and not _holds_nothing(doc.get("providers"))
    indent = rnd.choice([None, 2, 4, "\t"])
    text = json.dumps(doc, indent=indent, ensure_ascii=rnd.random() < 0.5)
    if rnd.random() < 0.1:
        text = text.replace('"dark"', '"\\ud800dark"')
    if rnd.random() < 0.1 and text.startswith("{") and len(text) > 2:
        text = '{"theme": "light", ' + text[1:] if text != "{}" else text
    if rnd.random() < 0.2:
        text = text.replace("\n", "\r\n")
    text = rnd.choice(["", " ", "\n", "\t\r\n"]) + text + rnd.choice(["", "\n", "  \n"])
    r = rnd.random()
    if r < 0.02:
        text += "\0" + '{"b": 2}'
        refuse = True
    elif r < 0.05:
        text = rnd.choice(["\f", "\v", "\u00a0", "\u2028", "\u3000", "\u0085"]) + text
        refuse = True
    return text, refuse


def user_file(writer, seed):
    rnd = random.Random(f"{writer}:{seed}")
    if writer in ("codex", "grok"):
        return toml_file(rnd, writer)
    if writer in ("openclaw-yaml", "hermes"):
        return yaml_file(rnd, writer)
    return json_file(rnd, writer)


# ---------------------------------------------------------------- after connecting

# What users change in a connected file before they disconnect: a managed value set
# to one of their own, or entries of their own added inside the writer's blocks.
# Each works on the connected text and says where its values must be found after
# disconnecting.

_MARKER = "# Добавлено программой tovi.hub"


def _own_model(rnd):
    return rnd.choice(["zz-model", "o3-mini", "claude-sonnet", "qwen3-coder"]) + "-" + str(rnd.randint(1, 99))


def _own_key(rnd):
    return "sk-own-" + "".join(rnd.choice("abcdef0123456789") for _ in range(12))


def _own_address(rnd, v1=True):
    return f"http://localhost:{rnd.randint(1024, 65000)}" + ("/v1" if v1 else "")


def _yaml_form(rnd, value):
    form = rnd.choice(["plain", "double", "single"])
    text = value if form == "plain" else json.dumps(value) if form == "double" else "'" + value + "'"
    return text + rnd.choice(["", "", "  # mine"])


def _after_marker(text):
    """The writer's block: everything after the last marker line."""
    at = text.rfind(_MARKER + "\n")
    return (text, "") if at < 0 else (text[:at], text[at:])


def _replace_line(block, pattern, replacement):
    lines = block.split("\n")
    for i, line in enumerate(lines):
        if re.fullmatch(pattern, line):
            lines[i] = replacement
            return "\n".join(lines)
    return None


def _toml_string(value):
    return json.dumps(value)


def _json_edit(connected, path, value):
    doc = json.loads(connected)
    node = doc
    for key in path[:-1]:
        node = node[key]
    node[path[-1]] = value
    return json.dumps(doc, indent=2)


def changed_after_connect(writer, seed, connected):
    """The connected text with one managed value set to the user's own: (text, path,
    value), or None when the writer has no such value in this text."""
    rnd = random.Random(f"{writer}:{seed}:changed")
    if writer in ("openclaw-yaml", "hermes"):
        user, block = _after_marker(connected)
        if writer == "openclaw-yaml":
            name, value = rnd.choice([
                ("model", _own_model(rnd)), ("apiKey", _own_key(rnd)), ("baseUrl", _own_address(rnd)),
                ("compatibility", "anthropic"), ("apiProvider", "openrouter")])
            edited = _replace_line(block, re.escape(name) + r": .*", name + ": " + _yaml_form(rnd, value))
            path = [name]
        elif rnd.random() < 0.5:
            value = _own_model(rnd)
            edited = _replace_line(block, r'  default: "gpt-5\.6-sol"', "  default: " + _yaml_form(rnd, value))
            path = ["model", "default"]
        elif rnd.random() < 0.4:
            value = _own_model(rnd)
            edited = re.sub(r"^model:\n  default: .*\n  provider: tovihub\n",
                            "model: {default: " + json.dumps(value) + ", provider: openrouter}\n",
                            block, flags=re.M)
            path = ["model", "default"]
        else:
            value = _own_model(rnd)
            edited = re.sub(r"^model:\n  default: .*\n  provider: tovihub\n",
                            "model: " + _yaml_form(rnd, value) + "\n", block, flags=re.M)
            path = ["model"]
        return None if edited is None else (user + edited, path, value)
    if writer in ("codex", "grok"):
        if writer == "codex":
            name, value = rnd.choice([("model", _own_model(rnd)), ("review_model", _own_model(rnd)),
                                      ("model_reasoning_effort", "low")])
            eol = "\r\n" if "\r\n" in connected else "\n"
            lines = connected.split(eol)
            for i, line in enumerate(lines):
                if re.fullmatch(re.escape(name) + r' = ".*"', line):
                    lines[i] = name + " = " + _toml_string(value)
                    return eol.join(lines), [name], value
            return None
        user, block = _after_marker(connected)
        value = rnd.choice(["grok-4", "grok-code-fast", "other"])
        edited = _replace_line(block, r'default = "tovihub"', "default = " + _toml_string(value))
        return None if edited is None else (user + edited, ["models", "default"], value)
    choices = {
        "openclaw-json": [(["agents", "defaults", "model", "primary"], "openrouter/" + _own_model(rnd)),
                          (["models", "mode"], "replace")],
        "claude-settings": [(["env", "ANTHROPIC_BASE_URL"], _own_address(rnd, False)),
                            (["env", "ANTHROPIC_AUTH_TOKEN"], _own_key(rnd)),
                            (["env", "ANTHROPIC_API_KEY"], _own_key(rnd))],
        "claude-profile": [(["inferenceGatewayBaseUrl"], _own_address(rnd, False)),
                           (["inferenceGatewayApiKey"], _own_key(rnd))],
        "claude-library-meta": [(["appliedId"], "00000000-0000-4000-8000-0000000000aa")],
        "codex-auth": [(["OPENAI_API_KEY"], _own_key(rnd))],
    }[writer]
    path, value = rnd.choice(choices)
    # A key beside our gateway's address is a key for our gateway, whoever typed it: it
    # goes with the address. A user who brings a key of their own brings its address too.
    beside = {"claude-settings": ["env", "ANTHROPIC_BASE_URL"],
              "claude-profile": ["inferenceGatewayBaseUrl"]}.get(writer)
    try:
        text = connected
        if beside and path != beside and path[-1].endswith(("TOKEN", "KEY", "ApiKey")):
            text = _json_edit(text, beside, _own_address(rnd, False))
        return _json_edit(text, path, value), path, value
    except (KeyError, TypeError, ValueError):
        return None


def added_after_connect(writer, seed, connected):
    """The connected text with entries of the user's own added inside the writer's
    YAML blocks: (text, [(path, value)]), or None for the other writers."""
    if writer not in ("openclaw-yaml", "hermes"):
        return None
    rnd = random.Random(f"{writer}:{seed}:added")
    user, block = _after_marker(connected)
    expected = []
    name = "openrouter" if writer == "hermes" else "local"
    if writer == "hermes":
        provider = {"api_key": "sk-or-" + str(rnd.randint(1000, 9999)),
                    "base_url": "https://openrouter.ai/api/v1"}
    else:
        provider = {"type": "openai", "baseUrl": _own_address(rnd)}
    if rnd.random() < 0.5:
        entry = ["  " + name + ":"] + [f"    {k}: {json.dumps(v) if rnd.random() < 0.5 else v}"
                                        for k, v in provider.items()]
    else:
        entry = ["  " + name + ": {" + ", ".join(f"{k}: {json.dumps(v)}" for k, v in provider.items()) + "}"]
    if rnd.random() < 0.3:
        entry.insert(0, rnd.choice(["  # my own provider", "# mine", ""]))
    lines = block.rstrip("\n").split("\n")
    if rnd.random() < 0.5:
        at = lines.index("providers:") + 1  # before ours
    else:
        at = len(lines)  # after ours: the providers block ends the text
    lines[at:at] = entry
    expected.append((["providers", name], provider))
    if writer == "hermes":
        if rnd.random() < 0.5:
            at = lines.index("  provider: tovihub")
            lines[at] = "  provider: " + name
            expected.append((["model", "provider"], name))
        if rnd.random() < 0.4:
            lines.insert(lines.index("model:") + 1, "  fallback: o3-mini")
            expected.append((["model", "fallback"], "o3-mini"))
    return user + "\n".join(lines) + "\n", expected
