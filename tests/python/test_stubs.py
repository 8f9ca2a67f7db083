"""The .pyi stubs editors read say what the package has: every public
function of quor and quor.dask is stubbed, with the same parameters in the
same order and the same ones defaulted, and every public class is."""

import ast
import inspect
import os

import pytest

import quor
import quor.dask


def stubbed(module):
    path = os.path.splitext(module.__file__)[0] + ".pyi"
    with open(path) as f:
        tree = ast.parse(f.read())
    return {node.name: node for node in tree.body if isinstance(node, (ast.FunctionDef, ast.ClassDef))}


def stub_parameters(node):
    arguments = node.args
    names = [a.arg for a in arguments.args]
    defaulted = set(names[len(names) - len(arguments.defaults):]) if arguments.defaults else set()
    if arguments.kwarg:
        names.append("**" + arguments.kwarg.arg)
    return names, defaulted


def real_parameters(function):
    names, defaulted = [], set()
    for parameter in inspect.signature(function).parameters.values():
        if parameter.kind is inspect.Parameter.VAR_KEYWORD:
            names.append("**" + parameter.name)
            continue
        names.append(parameter.name)
        if parameter.default is not inspect.Parameter.empty:
            defaulted.add(parameter.name)
    return names, defaulted


@pytest.mark.parametrize("module", [quor, quor.dask])
def test_every_public_name_is_stubbed_as_it_is(module):
    stubs = stubbed(module)
    for name in module.__all__:
        real = getattr(module, name)
        assert name in stubs, name
        if inspect.isclass(real):
            assert isinstance(stubs[name], ast.ClassDef), name
        else:
            assert stub_parameters(stubs[name]) == real_parameters(real), name
