"""The promise every configuration writer keeps, checked with real parsers (tomllib,
PyYAML, json): wherever the old file parses, the new file parses and holds exactly
the values the agent needs; every user value outside the writer's managed set is
unchanged; a second connect changes nothing."""
import json
import math
import tomllib

import yaml

MODEL = "gpt-5.6-sol"
MARKER = "# Добавлено программой tovi.hub"
PROFILE_ID = "00000000-0000-4000-8000-000000f0a001"

CODEX_TOP = {
    "model_provider": "tovihub", "model": MODEL, "review_model": MODEL,
    "model_reasoning_effort": "high", "model_context_window": 272000,
    "model_auto_compact_token_limit": 272000,
}
# Top-level keys earlier versions wrote and Codex no longer reads: a connect takes them
# out, whoever set them, and writes them no more.
CODEX_RETIRED = ("disable_response_storage", "network_access", "windows_wsl_setup_acknowledged",
                 "effective_context_window_percent")

# The keys the TOML writers write into their own tables; the user's other keys and
# sub-tables of those tables stay the user's.
CODEX_PROVIDER_KEYS = ("name", "base_url", "env_key", "wire_api", "requires_openai_auth",
                       "supports_websockets")
GROK_PROVIDER_KEYS = ("model", "api_key", "base_url", "env_key", "api_backend")

# The paths each writer owns. A value of another type at a parent of a path is
# owned too (the writer removes what its own table would clash with).
MANAGED = {
    "codex": [[k] for k in CODEX_TOP] + [[k] for k in CODEX_RETIRED] + [["model_providers", "tovihub", k] for k in CODEX_PROVIDER_KEYS],
    "grok": [["models", "default"]] + [["model", "tovihub", k] for k in GROK_PROVIDER_KEYS],
    "openclaw-yaml": [[k] for k in ("apiProvider", "apiKey", "baseUrl", "model", "compatibility",
                                    "providers")],
    "hermes": [["model"], ["providers"]],
    "openclaw-json": [["providers"], ["models", "mode"], ["models", "providers", "tovihub"],
                      ["agents", "defaults", "model", "primary"]],
    "claude-settings": [["env", k] for k in ("ANTHROPIC_BASE_URL", "ANTHROPIC_AUTH_TOKEN",
                                             "ANTHROPIC_API_KEY",
                                             "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC")],
    "claude-profile": [[k] for k in ("inferenceProvider", "inferenceGatewayBaseUrl",
                                     "inferenceGatewayApiKey", "inferenceGatewayAuthScheme",
                                     "coworkEgressAllowedHosts", "inferenceModels",
                                     "modelMappings")],
    "claude-library-meta": [["appliedId"]],
    "codex-auth": [["OPENAI_API_KEY"]],
}

FORMAT = {"codex": "toml", "grok": "toml", "openclaw-yaml": "yaml", "hermes": "yaml"}


def openai_form(root):
    r = root.strip().rstrip("/")
    return r if r.lower().endswith("/v1") else r + "/v1"


def root_form(root):
    return root.strip().rstrip("/")


def format_of(writer):
    return FORMAT.get(writer, "json")


def _no_surrogates(value):
    """JSON text may escape a lone surrogate; the writers read it as U+FFFD."""
    if isinstance(value, str):
        return value.encode("utf-16", "surrogatepass").decode("utf-16", "replace")
    if isinstance(value, list):
        return [_no_surrogates(v) for v in value]
    if isinstance(value, dict):
        return {_no_surrogates(k): _no_surrogates(v) for k, v in value.items()}
    return value


class StrictLoader(yaml.SafeLoader):
    """PyYAML lets a later duplicate key win; stricter readers (and YAML itself)
    refuse the file, so a key written twice counts as unreadable here."""


def _strict_mapping(loader, node, deep=False):
    seen = set()
    for key_node, _ in node.value:
        if key_node.tag == "tag:yaml.org,2002:merge":
            continue  # merged keys may be overridden
        key = loader.construct_object(key_node, deep=True)
        if isinstance(key, (str, int, float, bool)) or key is None:
            if key in seen:
                raise yaml.constructor.ConstructorError(None, None, f"duplicate key {key!r}",
                                                        key_node.start_mark)
            seen.add(key)
    return yaml.SafeLoader.construct_mapping(loader, node, deep)


StrictLoader.add_constructor(yaml.resolver.BaseResolver.DEFAULT_MAPPING_TAG, _strict_mapping)


def parse(writer, text):
    kind = format_of(writer)
    if kind == "toml":
        return tomllib.loads(text)
    if kind == "yaml":
        doc = yaml.load(text, Loader=StrictLoader)
        return {} if doc is None else doc
    stripped = text.strip(" \t\r\n")
    if not stripped:
        return {}
    doc = json.loads(stripped)
    return {} if doc is None else _no_surrogates(doc)


def same(a, b):
    """Equal values, strictly: a float's sign of zero counts and NaN equals NaN;
    integer and float may differ in type only where the JSON writer's number form
    allows it (1.0 is written 1)."""
    if isinstance(a, bool) or isinstance(b, bool):
        return type(a) is type(b) and a == b
    if isinstance(a, float) or isinstance(b, float):
        if not isinstance(a, (int, float)) or not isinstance(b, (int, float)):
            return False
        if isinstance(a, float) and isinstance(b, float):
            if math.isnan(a) or math.isnan(b):
                return math.isnan(a) and math.isnan(b)
            if a == 0 and b == 0:
                return math.copysign(1, a) == math.copysign(1, b)
        return a == b
    if isinstance(a, dict) and isinstance(b, dict):
        return a.keys() == b.keys() and all(same(a[k], b[k]) for k in a)
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return type(a) is type(b) and a == b


def without_managed(writer, doc):
    """A copy of doc without the managed set, and without tables on the managed
    paths that are left empty."""
    doc = _copy(doc)
    for path in MANAGED[writer]:
        _remove(doc, path)
    if writer == "claude-library-meta" and isinstance(doc, dict):
        entries = doc.get("entries")
        if isinstance(entries, list):
            doc["entries"] = [e for e in entries
                              if not (isinstance(e, dict) and e.get("id") == PROFILE_ID)]
        elif "entries" in doc:
            del doc["entries"]
        if doc.get("entries") == []:
            del doc["entries"]
    return doc


def _copy(value):
    if isinstance(value, dict):
        return {k: _copy(v) for k, v in value.items()}
    if isinstance(value, list):
        return [_copy(v) for v in value]
    return value


def _remove(node, path):
    if not isinstance(node, dict) or path[0] not in node:
        return
    if len(path) == 1 or not isinstance(node[path[0]], dict):
        del node[path[0]]
        return
    _remove(node[path[0]], path[1:])
    if node[path[0]] == {}:
        del node[path[0]]


def check_values(writer, doc, root, key):
    """The values the agent needs, exactly."""
    if writer == "codex":
        for k, v in CODEX_TOP.items():
            assert same(doc.get(k), v), f"{k} = {doc.get(k)!r}"
        for k in CODEX_RETIRED:
            assert k not in doc, f"{k} = {doc[k]!r} is still there"
        assert _written(doc["model_providers"]["tovihub"], {
            "name": "tovi.hub", "base_url": openai_form(root), "env_key": "TOVIHUB_API_KEY",
            "wire_api": "responses", "requires_openai_auth": True, "supports_websockets": False,
        }), doc["model_providers"]["tovihub"]
    elif writer == "grok":
        assert same(doc["models"]["default"], "tovihub"), doc["models"]
        assert _written(doc["model"]["tovihub"], {
            "model": MODEL, "api_key": key, "base_url": openai_form(root),
            "env_key": "TOVIHUB_API_KEY", "api_backend": "responses",
        }), doc["model"]["tovihub"]
    elif writer == "openclaw-yaml":
        for k, v in {"apiProvider": "tovihub", "apiKey": key, "baseUrl": openai_form(root),
                     "model": MODEL, "compatibility": "openai"}.items():
            assert doc[k] == v, f"{k} = {doc[k]!r}"
        assert doc["providers"] == {"tovihub": {
            "type": "openai", "baseUrl": openai_form(root), "apiKeyEnv": "TOVIHUB_API_KEY",
            "models": [MODEL]}}, doc["providers"]
    elif writer == "hermes":
        assert doc["model"] == {"default": MODEL, "provider": "tovihub"}, doc["model"]
        assert doc["providers"] == {"tovihub": {
            "api_mode": "codex_responses", "base_url": openai_form(root), "api_key": key,
            "api_key_env": "TOVIHUB_API_KEY", "default_model": MODEL,
            "models": [MODEL]}}, doc["providers"]
    elif writer == "openclaw-json":
        assert "providers" not in doc, "OpenClaw does not start with a top-level providers"
        assert doc["models"]["mode"] == "merge"
        provider = doc["models"]["providers"]["tovihub"]
        for k, v in {"baseUrl": openai_form(root), "apiKey": key, "api": "openai-completions",
                     "models": [{"id": MODEL, "name": MODEL}]}.items():
            assert provider[k] == v, f"{k} = {provider[k]!r}"
        assert doc["agents"]["defaults"]["model"]["primary"] == "tovihub/" + MODEL
    elif writer == "claude-settings":
        assert {k: doc["env"][k] for k in MANAGED_ENV} == {
            "ANTHROPIC_BASE_URL": root_form(root), "ANTHROPIC_AUTH_TOKEN": key,
            "ANTHROPIC_API_KEY": key, "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC": "1"}, doc["env"]
    elif writer == "claude-profile":
        for k, v in {"inferenceProvider": "gateway", "inferenceGatewayBaseUrl": root_form(root),
                     "inferenceGatewayApiKey": key, "inferenceGatewayAuthScheme": "bearer",
                     "coworkEgressAllowedHosts": ["*"]}.items():
            assert doc[k] == v, f"{k} = {doc[k]!r}"
        assert "modelMappings" not in doc
        assert doc["inferenceModels"] and all(isinstance(m, str) for m in doc["inferenceModels"])
    elif writer == "claude-library-meta":
        assert doc["appliedId"] == PROFILE_ID
        ours = [e for e in doc["entries"] if isinstance(e, dict) and e.get("id") == PROFILE_ID]
        # A listing the user already has keeps its name.
        assert len(ours) == 1 and isinstance(ours[0].get("name"), str), doc["entries"]
    elif writer == "codex-auth":
        assert doc["OPENAI_API_KEY"] == key
    else:
        raise AssertionError(f"unknown writer {writer}")


def _written(table, expected):
    """The writer's keys hold exactly its values; the table's other keys are the user's."""
    return same({k: table.get(k) for k in expected}, expected)


MANAGED_ENV = ("ANTHROPIC_BASE_URL", "ANTHROPIC_AUTH_TOKEN", "ANTHROPIC_API_KEY",
               "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC")


def check_output_form(raw):
    assert not raw.startswith(b"\xef\xbb\xbf"), "byte-order mark"
    assert b"\r" not in raw.replace(b"\\r", b""), "carriage return"
    return raw.decode("utf-8")


def check_second_connect(writer, first, second):
    # Connecting a connected file again changes nothing: not even our marker
    # comment comes back a second time.
    assert second == first, "a second connect changed the file"


def check_rule(writer, old_text, out1_raw, out2_raw, root, key):
    """Raises AssertionError naming the broken part of the promise. old_text is
    None for a file that did not exist."""
    out1 = check_output_form(out1_raw)
    new = parse(writer, out1)
    check_values(writer, new, root, key)
    if old_text is not None:
        old = parse(writer, old_text)
        kept_old, kept_new = without_managed(writer, old), without_managed(writer, new)
        assert same(kept_old, kept_new), (
            f"user values changed:\n  before {kept_old!r}\n  after  {kept_new!r}")
    if out2_raw is not None:
        out2 = check_output_form(out2_raw)
        check_values(writer, parse(writer, out2), root, key)
        check_second_connect(writer, out1, out2)


def ours_in(text, doc, root, key):
    """What of connect's own a text holds, described: the marker, the gateway's host,
    the key, its variable's name or the Claude Desktop profile's id. Comments count
    for the marker alone (and the host and key, which no user file mentions)."""
    found = set()
    if any(line.strip() == MARKER for line in text.replace("\r\n", "\n").split("\n")):
        found.add("the marker")
    host = root.split("://", 1)[-1].split("/", 1)[0].lower()
    if host in text.lower():
        found.add("the gateway's host")
    if key in text:
        found.add("the key")
    for path, value in _strings(doc, []):
        if value in ("TOVIHUB_API_KEY", PROFILE_ID):
            found.add(f"{value!r} at " + "/".join(path))
    return found


def names_ours(doc):
    """Whether a document names our provider anywhere (a key or value "tovihub", a
    model "tovihub/..."): a leftover of an earlier connect may be taken for ours."""
    def named(value):
        if isinstance(value, dict):
            return any(k == "tovihub" or named(v) for k, v in value.items())
        if isinstance(value, list):
            return any(named(v) for v in value)
        return isinstance(value, str) and (value == "tovihub" or value.startswith("tovihub/"))
    return named(doc)


def _strings(value, path):
    if isinstance(value, dict):
        for k, v in value.items():
            yield from _strings(v, path + [str(k)])
    elif isinstance(value, list):
        for i, v in enumerate(value):
            yield from _strings(v, path + [str(i)])
    elif isinstance(value, str):
        yield path, value


def value_at(doc, path):
    for k in path:
        if not isinstance(doc, dict) or k not in doc:
            raise AssertionError(f"{'/'.join(path)} is gone")
        doc = doc[k]
    return doc
