"""The demo account and the projects, schemas and templates a fresh stand-in starts with."""

DEMO_EMAIL = "demo@brivolt.test"
DEMO_PASSWORD = "demo-pass"

USERS = [
    {"id": 1, "name": "Demo User", "email": DEMO_EMAIL},
    {"id": 2, "name": "Ada Lovelace", "email": "ada@brivolt.test"},
]

SHOP_V1 = """
CREATE TABLE customers (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT,
  email VARCHAR(191) NOT NULL,
  full_name VARCHAR(120) NOT NULL,
  created_at TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  UNIQUE KEY customers_email_unique (email)
);
CREATE TABLE products (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT,
  sku VARCHAR(32) NOT NULL,
  title VARCHAR(200) NOT NULL,
  price DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  image_file VARCHAR(255) NULL,
  PRIMARY KEY (id)
);
"""

SHOP_V2 = SHOP_V1 + """
CREATE TABLE orders (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT,
  customer_id BIGINT UNSIGNED NOT NULL,
  status VARCHAR(20) NOT NULL DEFAULT 'pending',
  total DECIMAL(10,2) NOT NULL,
  PRIMARY KEY (id),
  CONSTRAINT orders_customer_id_foreign FOREIGN KEY (customer_id) REFERENCES customers (id)
);
"""

ANALYTICS_V1 = """
CREATE TABLE page_views (
  id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  path VARCHAR(255) NOT NULL,
  viewed_at DATETIME NOT NULL
);
"""

BLOG_V1 = """
CREATE TABLE authors (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  name VARCHAR(80) NOT NULL
);
CREATE TABLE posts (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  author_id INT NOT NULL REFERENCES authors (id),
  title VARCHAR(200) NOT NULL,
  body TEXT NULL
);
CREATE TABLE comments (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  post_id INT NOT NULL REFERENCES posts (id),
  text TEXT NOT NULL
);
"""

# Projects: `owner` is a user id; `access_type` is the demo user's access to the project.
PROJECTS = [
    {
        "id": 1, "name": "shop_backend", "description": "Online shop REST API", "owner": 1,
        "access_type": "owner", "is_public": False, "allow_join_requests": False,
        "teams": 1, "members": 3, "templates": [1, 2],
        "created_at": "2024-03-01T09:15:00.000000Z", "updated_at": "2024-05-20T16:42:10.000000Z",
    },
    {
        "id": 2, "name": "blog_engine", "description": "Personal blog with comments", "owner": 1,
        "access_type": "owner", "is_public": True, "allow_join_requests": True,
        "teams": 0, "members": 1, "templates": [3],
        "created_at": "2024-04-11T12:00:00.000000Z", "updated_at": "2024-04-11T12:30:00.000000Z",
    },
    {
        "id": 3, "name": "crm_portal", "description": None, "owner": 2,
        "access_type": "member", "is_public": False, "allow_join_requests": True,
        "teams": 2, "members": 8, "templates": [],
        "created_at": "2023-11-02T08:05:00.000000Z", "updated_at": "2024-01-15T10:00:00.000000Z",
    },
]

# Schemas with their versions; each version's tables come from its SQL.
SCHEMAS = [
    {
        "id": 1, "project": 1, "name": "shop_main", "description": "Orders and catalogue",
        "created_at": "2024-03-01T09:20:00.000000Z",
        "versions": [
            {"id": 1, "number": 1, "description": "Initial import", "sql": SHOP_V1,
             "created_at": "2024-03-01T09:20:00.000000Z",
             "imported_at": "2024-03-01T09:21:00.000000Z"},
            {"id": 2, "number": 2, "description": "Orders table", "sql": SHOP_V2,
             "created_at": "2024-04-02T14:00:00.000000Z",
             "imported_at": "2024-04-02T14:01:30.000000Z"},
        ],
    },
    {
        "id": 2, "project": 1, "name": "shop_analytics", "description": None,
        "created_at": "2024-05-20T16:40:00.000000Z",
        "versions": [
            {"id": 3, "number": 1, "description": None, "sql": ANALYTICS_V1,
             "created_at": "2024-05-20T16:40:00.000000Z",
             "imported_at": "2024-05-20T16:41:00.000000Z"},
        ],
    },
    {
        "id": 3, "project": 2, "name": "blog", "description": "Posts, authors, comments",
        "created_at": "2024-04-11T12:10:00.000000Z",
        "versions": [
            {"id": 4, "number": 1, "description": "First draft", "sql": BLOG_V1,
             "created_at": "2024-04-11T12:10:00.000000Z",
             "imported_at": "2024-04-11T12:11:00.000000Z"},
        ],
    },
]

# Template files: paths holding {{model}} or {{table}} are written once per table; the others
# once per project. {{project}}, {{table}}, {{model}}, {{columns}} and {{tables}} are filled in.
TEMPLATES = [
    {
        "id": 1, "name": "laravel_api", "full_name": "Laravel REST API",
        "description": "Models, controllers and routes for a Laravel JSON API",
        "category": "backend", "language": "PHP", "visibility": "public", "is_system": True,
        "files": [
            (1, "composer.json", "composer.json", "json",
             '{\n  "name": "brivolt/{{project}}",\n  "require": {"php": "^8.2"}\n}\n'),
            (2, "api.php", "routes/api.php", "php",
             "<?php\n// Routes of {{project}}: {{tables}}\n"),
            (3, "Model.php", "app/Models/{{model}}.php", "php",
             "<?php\nnamespace App\\Models;\n\nclass {{model}} extends Model\n{\n"
             "    protected $table = '{{table}}';\n    // columns: {{columns}}\n}\n"),
            (4, "Controller.php", "app/Http/Controllers/{{model}}Controller.php", "php",
             "<?php\nnamespace App\\Http\\Controllers;\n\n"
             "class {{model}}Controller extends Controller\n{\n}\n"),
        ],
    },
    {
        "id": 2, "name": "express_rest", "full_name": "Express REST service",
        "description": "Node.js service with one router per table",
        "category": "backend", "language": "JavaScript", "visibility": "public", "is_system": True,
        "files": [
            (5, "package.json", "package.json", "json",
             '{\n  "name": "{{project}}",\n  "main": "src/app.js"\n}\n'),
            (6, "app.js", "src/app.js", "javascript",
             "const express = require('express');\n// tables: {{tables}}\n"),
            (7, "router.js", "src/routes/{{table}}.js", "javascript",
             "// CRUD routes for {{table}} ({{columns}})\nmodule.exports = {};\n"),
        ],
    },
    {
        "id": 3, "name": "fastapi_crud", "full_name": "FastAPI CRUD",
        "description": None, "category": None, "language": "Python",
        "visibility": "private", "is_system": False,
        "files": [
            (8, "requirements.txt", "requirements.txt", "text", "fastapi\nuvicorn\n"),
            (9, "main.py", "app/main.py", "python", '"""{{project}}: {{tables}}"""\n'),
            (10, "model.py", "app/models/{{table}}.py", "python",
             "class {{model}}:\n    columns = '{{columns}}'\n"),
        ],
    },
    {
        "id": 4, "name": "spring_boot", "full_name": None, "description": None,
        "category": None, "language": "Java", "visibility": "private", "is_system": False,
        "files": [],
    },
]

# A project's deployment settings until a test changes them: plain FTP on this machine.
DEFAULT_FTP = {
    "deployment_type": "ftp",
    "ftp_host": "127.0.0.1",
    "ftp_port": 21,
    "ftp_username": "deploy",
    "ftp_password": "deploy-secret",
    "ftp_directory": "/public_html",
    "ftp_passive": True,
    "ftp_ssl": False,
    "has_credentials": True,
}
